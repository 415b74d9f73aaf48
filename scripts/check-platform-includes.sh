#!/usr/bin/env bash
# Fails, naming the file and line, when a source outside the platform files includes a
# POSIX or Linux system header. System calls live only in NAME_posix.cpp (or .c) files,
# each the twin of a NAME_win.cpp a Windows build adds (docs/platform.md), so that build
# needs new files only.
#
# Not checked:
#   tests/     the tests check this system's behaviour with its own means (fork, kill,
#              pseudo-terminals, file-size limits); a Windows build has its own test set
#   shellext/  the Nautilus extension is itself this system's file-manager integration;
#              Windows has a shell extension of its own instead
#
# Usage: check-platform-includes.sh [SOURCE_ROOT]
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

headers='unistd|fcntl|dlfcn|signal|termios|pthread|poll|dirent|pwd|grp|spawn|mntent'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*<((${headers})\.h|(sys|linux)/[^>]*)>"

# one pass of grep over the sources; platform files and the folders above are left out
hits=$(grep -rnE "$pattern" . \
    --include='*.c' --include='*.cpp' --include='*.h' --include='*.hpp' \
    --exclude='*_posix.cpp' --exclude='*_posix.c' \
    --exclude-dir=tests --exclude-dir=shellext --exclude-dir='build*' --exclude-dir=.git \
    | sort -t: -k1,1 -k2,2n || true)

if [ -n "$hits" ]; then
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        echo "${file#./}:${rest%%:*}: system header outside a platform file: ${rest#*:}"
    done <<<"$hits"
    echo "Move the system calls into a NAME_posix.cpp behind a header (see docs/platform.md)." >&2
    exit 1
fi
echo "No system headers outside the platform files."
