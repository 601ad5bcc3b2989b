#!/usr/bin/env bash
# Instructions per call of parseHostCommand, counted by callgrind (exact and the same on
# every machine), for each typical text of bench/command_parser_bench.cpp: the parser's
# inclusive cost over a short run of its benchmark, divided by its calls. Prints one line
# per text and their mean, e.g.
#   GS      190 instructions per command
# Usage: bash bench/instructions_per_command.sh [BUILD_FOLDER]   (build/native)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/native}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=$("$build/bench/orva_benchmarks" --benchmark_list_tests --benchmark_filter='^BM_ParseCommand/.*/parser$' |
  sed -n 's|^BM_ParseCommand/\(.*\)/parser$|\1|p')

total=0
count=0
for name in $names; do
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$build/bench/orva_benchmarks" \
    --benchmark_filter="^BM_ParseCommand/$name/parser\$" --benchmark_min_time=0.001 > /dev/null 2>&1
  # In the caller tree, the "<" lines above "* ...parseHostCommand" give each caller's
  # inclusive cost of its calls and their number, "(12,345x)".
  per=$(callgrind_annotate --inclusive=yes --tree=caller "$work/callgrind.out" | awk '
    /^ *$/ { n = 0; next }
    /\* .*orva::host::parseHostCommand/ {
      for (i = 0; i < n; i++) {
        line = block[i]; gsub(",", "", line)
        split(line, f, " "); cost += f[1]
        if (match(line, /\(([0-9]+)x\)/)) calls += substr(line, RSTART + 1, RLENGTH - 3)
      }
      n = 0; next
    }
    /^ *[0-9,]+ .* < / { block[n++] = $0; next }
    { n = 0 }
    END { if (calls > 0) printf "%d", cost / calls }')
  printf '%-7s %d instructions per command\n' "$name" "$per"
  total=$((total + per))
  count=$((count + 1))
done
printf '%-7s %d instructions per command\n' mean $((total / count))
