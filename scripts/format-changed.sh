#!/usr/bin/env bash
# Fails when the lines a change touches in C++ files are not formatted as .clang-format
# says, showing the difference (scripts/changed-files.sh says which files and against
# which base). Only changed lines count, so older code is reformatted when it is edited.
# Usage: scripts/format-changed.sh        (FIX=1: format those lines in place instead)
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git-clang-format >/dev/null; then
    echo "format-changed: git-clang-format is not installed (scripts/install-deps.sh installs clang-format)" >&2
    exit 1
fi
# shellcheck source=changed-files.sh
source scripts/changed-files.sh
if [[ ${#changed[@]} -eq 0 ]]; then
    echo "format-changed: no C++ file $what"
    exit 0
fi
if [[ -n "${FIX:-}" ]]; then
    git clang-format --force "$base" -- "${changed[@]}"
    exit 0
fi
difference=$(git clang-format --diff "$base" -- "${changed[@]}" 2>&1 || true)
case "$difference" in
"" | *"no modified files to format"* | *"did not modify any files"*)
    echo "format-changed: the changed lines of ${#changed[@]} file(s) $what are formatted"
    ;;
*)
    printf '%s\n' "$difference"
    echo "format-changed: run FIX=1 scripts/format-changed.sh to format these lines." >&2
    exit 1
    ;;
esac
