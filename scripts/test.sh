#!/usr/bin/env bash
# The test command: installs what is missing, then configures, builds and tests every
# build variant in its own folder under build/, and ends with one line
# "N passed, M failed" summed over all of them.
#
#   bash scripts/test.sh                  all variants: native m32 sanitize fuzz
#   bash scripts/test.sh native sanitize  only those
#
# Variants:
#   native    g++ Release (-O3), everything, all suites
#   m32       g++ -m32, everything as 32-bit programs, all suites but the benchmarks
#   sanitize  clang++ with AddressSanitizer + UndefinedBehaviorSanitizer, all suites
#   fuzz      clang++ libFuzzer targets only, each run ORVA_FUZZ_SECONDS (default 20)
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

all_variants=(native m32 sanitize fuzz)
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
  local dir=build/$variant
  # The project's own builds fail on any warning.
  local configure=(-G Ninja -DORVA_WERROR=ON)
  local target=all
  local select=()
  # A hung case fails after this long instead of holding up the whole run.
  local timeout=120
  case $variant in
    # Release, so that warnings only the optimiser finds are seen here too.
    native) configure+=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release) ;;
    m32) configure+=(-DCMAKE_CXX_COMPILER=g++ -DORVA_32BIT=ON) ;;
    sanitize) configure+=(-DCMAKE_CXX_COMPILER=clang++ -DORVA_SANITIZE=ON) ;;
    fuzz)
      # The unit suites already run under the sanitizers in "sanitize".
      configure+=(-DCMAKE_CXX_COMPILER=clang++ -DORVA_FUZZ=ON)
      target=orva_fuzzers
      select=(-L '^fuzz$')
      timeout=$((ORVA_FUZZ_SECONDS + 120))
      ;;
    *)
      echo "unknown variant '$variant' (known: ${all_variants[*]})" >&2
      failed=$((failed + 1))
      problems+=("$variant: unknown variant")
      return
      ;;
  esac

  echo "=== $variant: configure"
  if ! cmake -S . -B "$dir" "${configure[@]}"; then
    failed=$((failed + 1))
    problems+=("$variant: configure failed")
    return
  fi
  echo "=== $variant: build"
  if ! cmake --build "$dir" --target "$target" -- -k 0; then
    failed=$((failed + 1))
    problems+=("$variant: build failed")
  fi
  echo "=== $variant: test"
  local report=$root/$dir/test-results.xml
  rm -f "$report"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "$timeout" \
    --no-tests=error --output-junit "$report" "${select[@]}"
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
