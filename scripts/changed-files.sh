# Sourced by the checks that look at a change only (tidy-changed.sh, format-changed.sh):
# sets `changed` to the C++ files (*.cpp, *.h; shellext/ is C in its own file manager's
# style, and left out) changed against the merge base with
# origin/main, or, without one (a fresh clone of main), the files of the last commit, and
# `what` to a phrase saying which. Uncommitted edits and new files count too.
if base=$(git merge-base HEAD origin/main 2>/dev/null); then
    what="changed since $(git rev-parse --short "$base") (merge base with origin/main)"
elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
    what="changed in the last commit"
else
    base=$(git hash-object -t tree /dev/null)
    what="of the first commit"
fi
mapfile -t changed < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | grep -v '^shellext/')
