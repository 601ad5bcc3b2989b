#!/usr/bin/env bash
# The house style, applied by clang-format (.clang-format) to the project's C++ sources:
#   bash scripts/format.sh           formats every file in place
#   bash scripts/format.sh --check   changes nothing; lists each file that differs and
#                                    exits 1 if any does (the test "format" runs this)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

mode=${1:-}
case $mode in
  "" | --check) ;;
  *)
    echo "format.sh: unknown argument '$mode' (use --check, or nothing)" >&2
    exit 2
    ;;
esac
command -v clang-format >/dev/null || {
  echo "format.sh: clang-format is not installed (bash scripts/install-deps.sh installs it)" >&2
  exit 2
}

# The tracked sources, and new ones not yet added; never what a build or npm made.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [[ $mode == --check ]]; then
  differing=0
  for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    if ! clang-format --style=file "$file" | cmp -s - "$file"; then
      echo "not formatted: $file (bash scripts/format.sh formats it)"
      differing=1
    fi
  done
  exit $differing
fi
printf '%s\0' "${files[@]}" | xargs -0 -r clang-format --style=file -i
