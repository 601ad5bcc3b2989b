#!/usr/bin/env bash
# Every way out of orva-host tears the component down: SIGINT, SIGTERM and SIGHUP in
# script mode and with input from a pipe, each during a day-long wait on the real
# clock, end it within moments with the teardown traffic (destroy, IU, GU, RU, AS)
# and status 128 + the signal; a closed output ends it quietly with status 1, not SIGPIPE.
#   stop_test.sh ORVA_HOST
set -uo pipefail
host=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orva-stop-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'wait 86400000\n' >"$work/long.scenario"
# Standard input that stays open and silent: the host blocks reading it.
mkfifo "$work/input"
exec 3<>"$work/input"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits up to 30 s for the file to hold the text.
await() {
  for _ in $(seq 300); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Mode: how orva-host gets its lines.
start() {
  case $1 in
    script) "$host" --workstation 3 --script "$work/long.scenario" >"$work/out" 2>&1 & ;;
    pipe) "$host" --workstation 3 <"$work/input" >"$work/out" 2>&1 & ;;
  esac
  pid=$!
}

teardown_traffic=("host>comp destroy" "comp>host IU 101" "comp>host GU 301" "comp>host RU 201" "comp>host AS")

for mode in script pipe; do
  for signal in INT TERM HUP; do
    row="$mode/$signal"
    start "$mode"
    # The start-up ends with the poll of the lamps; then the host waits.
    if ! await "$work/out" "comp>host GP 301"; then
      fail "$row: no start-up traffic"; kill -KILL "$pid"; continue
    fi
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    expected=$((128 + $(kill -l "$signal")))
    [[ $status -eq $expected ]] || fail "$row: exit status $status, expected $expected"
    for line in "${teardown_traffic[@]}"; do
      grep -qF -- "$line" "$work/out" || fail "$row: no '$line' in the output"
    done
  done
done

# A closed output: the host stops cleanly and without a word, with status 1. The script
# prints far more than a pipe holds, so the host is still writing when the reader has gone.
for _ in $(seq 200); do echo show; done >"$work/closed.scenario"
"$host" --virtual-time --script "$work/closed.scenario" 2>"$work/closed.err" | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
[[ $status -eq 1 ]] || fail "closed output: exit status $status, expected 1"
[[ ! -s $work/closed.err ]] || fail "closed output: it said: $(cat "$work/closed.err")"

[[ $failures -eq 0 ]] && echo "every way out tore the component down"
exit $((failures > 0))
