#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the C++ sources a change touches: the
# files changed against the merge base with origin/main, or, without one (a fresh clone of
# main), the files of the last commit. A changed header is checked through sources that
# include it. Needs a configured build folder (compile_commands.json); usage:
#   scripts/tidy-changed.sh [BUILD_DIR]      (TIDY_LIST_ONLY=1: only list the files)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${BUILD_DIR:-build}}

if [[ ! -f "$build_dir/compile_commands.json" ]]; then
    echo "tidy-changed: no $build_dir/compile_commands.json; configure the build first" >&2
    exit 1
fi
tidy=$(command -v clang-tidy || true)
if [[ -z "$tidy" ]]; then
    echo "tidy-changed: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

# shellcheck source=changed-files.sh
source scripts/changed-files.sh

# Only sources the build compiles have a command line; a changed header is checked through
# one compiled source that includes it (its own folder's first) unless a changed source
# includes it already.
mapfile -t known < <(python3 - "$build_dir/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd()
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path.startswith("..") or "_autogen" in path or path in seen:
        continue
    seen.add(path)
    print(path)
PY
)
declare -A compiled=()
for path in "${known[@]}"; do compiled[$path]=1; done

declare -A selected=()
headers=()
for path in "${changed[@]}"; do
    case "$path" in
    *.cpp) [[ -n "${compiled[$path]:-}" ]] && selected[$path]=1 ;;
    *.h) headers+=("$path") ;;
    esac
done
for path in "${headers[@]}"; do
    # a changed source that includes the header checks it already
    if [[ ${#selected[@]} -gt 0 ]] &&
        grep -q -l -F "\"$path\"" "${!selected[@]}" 2>/dev/null; then
        continue
    fi
    includer=$(printf '%s\n' "${known[@]}" | grep "^$(dirname "$path")/" |
        xargs -r grep -l -F "\"$path\"" | head -n 1 || true)
    [[ -n "$includer" ]] || includer=$(printf '%s\n' "${known[@]}" |
        xargs -r grep -l -F "\"$path\"" | head -n 1 || true)
    [[ -z "$includer" ]] || selected[$includer]=1
done

if [[ ${#selected[@]} -eq 0 ]]; then
    echo "tidy-changed: no compiled C++ file $what"
    exit 0
fi
files=("${!selected[@]}")
echo "tidy-changed: clang-tidy on ${#files[@]} file(s) $what"
if [[ -n "${TIDY_LIST_ONLY:-}" ]]; then
    printf '%s\n' "${files[@]}" | sort
    exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
printf '%s\n' "${files[@]}" | sort |
    xargs -P "$jobs" -n 4 "$tidy" -p "$build_dir" --quiet 2> >(grep -v '^[0-9]* warnings\? generated' >&2)
