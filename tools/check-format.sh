#!/usr/bin/env bash
# Prints the C++ files that differ from what .clang-format makes of them and exits 1 if there are
# any. The tree is kept formatted by Debian 12's clang-format 14; another major version formats a
# few constructs differently, so the check only says so and passes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed: the format check is skipped." >&2
    exit 0
fi
version="$(clang-format --version | sed -n 's/.*version \([0-9]\+\)\..*/\1/p')"
if [ "$version" != "14" ]; then
    echo "clang-format $version is not 14, which the tree is formatted with: the format check is skipped." >&2
    exit 0
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0)
fi

differ=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
        differ+=("$f")
    fi
done
if [ ${#differ[@]} -gt 0 ]; then
    echo "These files differ from .clang-format (run: clang-format -i FILE):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "Format check: ${#files[@]} files as .clang-format has them."
