#!/usr/bin/env bash
# The test command: installs what is missing, then configures, builds and tests every
# build variant in its own folder under build/, and ends with one line
# "N passed, M failed" summed over all of them.
#
#   bash scripts/test.sh                  all variants: native m32 sanitize fuzz
#   bash scripts/test.sh native sanitize  only those
#
# The variants are the presets of CMakePresets.json (`cmake --list-presets` describes
# them); the fuzz variant runs each libFuzzer target ORVA_FUZZ_SECONDS (default 20).
#
# A variant that fails to configure or build counts as one failure (and is named);
# whatever of it did build is still tested. The exit status is 0 only when nothing
# failed. Runs the same under CI.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh || exit 1
# The npm packages of the tests: the Ember+ libraries the codec is cross-checked
# against (label "ember") and orva-host runs against over TCP on 127.0.0.1 (label
# "ember-live"), and playwright-core for the browser tests (label "browser").
bash scripts/install-peers.sh || exit 1

# Leaks fail a test; so does the first undefined-behaviour report, with its stack.
# Reports name function, file and line through llvm-14's symbolizer.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
if [[ -x $symbolizer ]]; then
  export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
  export UBSAN_SYMBOLIZER_PATH=${UBSAN_SYMBOLIZER_PATH:-$symbolizer}
fi
export ORVA_FUZZ_SECONDS=${ORVA_FUZZ_SECONDS:-20}

# The variants, in the order they run: the configure presets of CMakePresets.json.
mapfile -t all_variants < <(cmake --list-presets=configure | sed -n 's/^ *"\([^"]*\)".*/\1/p')
variants=("$@")
[[ ${#variants[@]} -gt 0 ]] || variants=("${all_variants[@]}")

jobs=$(nproc)
passed=0
failed=0
problems=()

# Adds the counts of one ctest run, read from its JUnit report: a case passes when it
# ran and passed; it fails when it failed, timed out or could not run (its program was
# not built). Cases skipped on purpose (GTEST_SKIP) and disabled ones count as neither.
count_results() {
  local report=$1 variant=$2
  if [[ ! -s $report ]]; then
    failed=$((failed + 1))
    problems+=("$variant: no test results")
    return
  fi
  local counts ran=0 broke=0 skip=0
  counts=$(awk '
    /<testcase / {
      match($0, /status="[a-z]*"/); status = substr($0, RSTART + 8, RLENGTH - 9)
      if (status == "run") ran++
      else if (status == "fail") broke++
      else if (status == "notrun") pending = 1
    }
    pending && /<skipped message="SKIP_/ { skip++; pending = 0 }
    pending && /<\/testcase>/ { broke++; pending = 0 }
    END { print ran + 0, broke + 0, skip + 0 }' "$report")
  read -r ran broke skip <<<"$counts"
  if [[ $((ran + broke + skip)) -eq 0 ]]; then
    failed=$((failed + 1))
    problems+=("$variant: no tests")
    return
  fi
  passed=$((passed + ran))
  failed=$((failed + broke))
  [[ $broke -eq 0 ]] || problems+=("$variant: $broke failed")
  [[ $skip -eq 0 ]] || problems+=("$variant: $skip skipped")
}

run_variant() {
  local variant=$1
  # Each variant is a preset of CMakePresets.json: compiler, options and build folder
  # (build/<variant>) are stated there; the project's own builds fail on any warning.
  if [[ " ${all_variants[*]} " != *" $variant "* ]]; then
    echo "unknown variant '$variant' (known: ${all_variants[*]})" >&2
    failed=$((failed + 1))
    problems+=("$variant: unknown variant")
    return
  fi
  # A hung case fails after this long instead of holding up the whole run; a fuzz case
  # runs for ORVA_FUZZ_SECONDS first.
  local timeout=120
  [[ $variant != fuzz ]] || timeout=$((ORVA_FUZZ_SECONDS + 120))

  echo "=== $variant: configure"
  if ! cmake --preset "$variant"; then
    failed=$((failed + 1))
    problems+=("$variant: configure failed")
    return
  fi
  echo "=== $variant: build"
  if ! cmake --build --preset "$variant" -- -k 0; then
    failed=$((failed + 1))
    problems+=("$variant: build failed")
  fi
  echo "=== $variant: test"
  local report=$root/build/$variant/test-results.xml
  rm -f "$report"
  ctest --preset "$variant" -j "$jobs" --timeout "$timeout" --output-junit "$report"
  count_results "$report" "$variant"
}

for variant in "${variants[@]}"; do
  started=$SECONDS
  run_variant "$variant"
  echo "=== $variant: done in $((SECONDS - started)) s"
done

if [[ ${#problems[@]} -gt 0 ]]; then
  echo "=== not passed"
  printf '  %s\n' "${problems[@]}"
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
