#!/usr/bin/env bash
# User-space instructions per script line of orva-host, counted by callgrind (exact and
# the same on every machine): the mixed block of bench/scripts/mixed_block.script
# repeated to LINES lines, less the block alone, run under --virtual-time quiet and
# traced to a file. Prints one line per mode, e.g.
#   quiet   3120 instructions per line
#   traced  5480 instructions per line
# Usage: bash bench/instructions_per_line.sh [BUILD_FOLDER] [LINES]   (build/native, 10000)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/native}
lines=${2:-10000}
block=$root/bench/scripts/mixed_block.script
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

block_lines=$(wc -l < "$block")
: > "$work/long.script"
for ((n = 0; n < lines; n += block_lines)); do cat "$block" >> "$work/long.script"; done
lines=$(wc -l < "$work/long.script")

# The instructions callgrind collected over one run of the script.
instructions() {
  local script=$1 trace=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/app/orva-host/orva-host" --virtual-time \
    --workstation 3 --panels "$root/panels" --config "$root/config" --script "$script" "$@" \
    > "$trace" 2> "$work/callgrind.txt"
  local collected
  collected=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.txt")
  if [[ -z $collected ]]; then
    echo "instructions_per_line.sh: callgrind counted nothing for $script:" >&2
    cat "$work/callgrind.txt" >&2
    exit 1
  fi
  echo "$collected"
}

for mode in quiet traced; do
  flags=()
  [[ $mode == quiet ]] && flags=(--quiet)
  short=$(instructions "$block" "$work/trace" "${flags[@]}")
  long=$(instructions "$work/long.script" "$work/trace" "${flags[@]}")
  printf '%-7s %d instructions per line\n' "$mode" $(( (long - short) / (lines - block_lines) ))
done
