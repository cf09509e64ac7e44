#!/usr/bin/env bash
# check_format.sh [TOP]: every C++ file of the tree at TOP (default: the
# project) is as clang-format lays it out with the tree's .clang-format; each
# file that is not is named with its first line that differs.
# ./dev format rewrites them.
set -u
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
cd "$top" || exit 1
status=0
while IFS= read -r file; do
  first=$(clang-format --style=file "$file" | diff "$file" - | sed -n '1s/^\([0-9]*\).*/\1/p')
  if [ -n "$first" ]; then
    echo "$file:$first: not laid out as .clang-format says (./dev format mends it)" >&2
    status=1
  fi
done < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h')
exit $status
