#!/usr/bin/env bash
# The console at a real terminal (tmux): line editing with the arrows, Home and End,
# history recalled with Up (also from an earlier run), Tab completing a control id, a
# route source, a slot index and listing GPI points in numeric order,
# Ctrl-C cutting a running wait short and dropping a typed line, traffic and the
# browser console's diagnostics printed above the input line without losing what was
# typed, every way out (Ctrl-D, quit, SIGTERM, SIGHUP) tearing the component down with
# the documented exit status, a line kept in the history even when the host is killed,
# and a terminal closed under a host that ignores SIGHUP (nohup) ending the run with
# status 1.
#   console_test.sh ORVA_HOST
set -uo pipefail
host=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/orva-console-test.XXXXXX")
socket="orva-console-test-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
# The operator's own readline settings stay out; completion lists print across.
export INPUTRC=$work/inputrc
echo 'set print-completions-horizontally on' >"$INPUTRC"
failures=0

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  screen | tail -n 30
  failures=$((failures + 1))
}

screen() { tmux_ capture-pane -t console -p -S -200; }
keys() { tmux_ send-keys -t console "$@"; }
# Waits up to 10 s for the screen to show the text.
shows() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
# The last non-empty line of the screen.
input_line() { screen | grep -v '^$' | tail -n 1; }

# Starts orva-host in a fresh terminal, on the real clock, from a folder of its own;
# the arguments are added to its command line.
start() {
  tmux_ kill-server 2>/dev/null && sleep 0.2
  tmux_ new-session -d -s console -x 160 -y 50 \
    "cd '$work' && '$host' --workstation 3 $*; echo EXIT=\$?; sleep 60"
  shows "orva>" || fail "no prompt"
}
# The host's process id: the child of the pane's shell.
host_pid() { pgrep -P "$(tmux_ list-panes -t console -F '#{pane_pid}')" | head -n 1; }

torn_down() {
  local name=$1 status=$2
  shows "EXIT=$status" || fail "$name: no exit status $status"
  for line in "host>comp destroy" "comp>host IU 101" "comp>host GU 301" "comp>host RU 201" "comp>host AS"; do
    screen | grep -qF -- "$line" || fail "$name: no '$line'"
  done
}

start
# Editing: "ress 20 Page_3", Home, "p" gives the press; End, Left and a letter mend a word.
keys 'ress 20 Page_3' Home 'p' End Enter
shows "host>comp button 20 Page_3" || fail "Home and End: the press did not run"
keys 'press 3 StC_FL_n' Left 'O' Enter
shows "host>comp button 3 StC_FL_On" || fail "Left: the word was not mended"

# Tab completes a control id of a shown panel.
keys 'press 3 StC_FL_Of' Tab Enter
shows "host>comp button 3 StC_FL_Off" || fail "Tab: StC_FL_Of did not complete"

# Tab completes a route source by name: "CA" opens the quote of "CAM ", the 3 and a
# second Tab close it; the acknowledgement names the destination and source.
keys 'route 12 CA' Tab
sleep 0.3
[[ $(input_line) == 'orva> route 12 "CAM' ]] || fail "Tab: CA did not complete to \"CAM: '$(input_line)'"
keys '3' Tab Enter
shows "console: destination 12 STUDIO OUT now takes source 3 CAM 3" || fail "Tab: the route source did not complete"
# Tab completes the one slot index of an information driver.
keys 'slot 101 ' Tab '"2"' Enter
shows 'console: slot 1 of device 101 now holds "2"' || fail "Tab: the slot index did not complete"
# Two Tabs list the GPI points in numeric order (printed across: see inputrc above).
keys 'gpi ' Tab Tab
shows "1   2   3   4   5   6   7   8   9   10  11" || fail "Tab: the GPI points are not in numeric order"
keys C-u

# Traffic above the typed line: the floor lights' resend timer expires 800 ms after
# the switch while "show 3" is typed (not sent); the typed text stays below it.
keys 'fault 40 stuck' Enter
shows "console: GPI input 40 now follows its output with fault stuck" || fail "no acknowledgement of fault"
keys 'press 3 StC_FL_On' Enter
shows "comp>host ET 4 800" || fail "no resend timer"
keys 'show 3'
shows "host>comp timer 4" || fail "the timer did not expire while typing"
sleep 0.3
[[ $(input_line) == "orva> show 3" ]] || fail "the typed line was lost: '$(input_line)'"
keys Enter
shows 'panel 3 "' || fail "the typed show did not run"

# Ctrl-C cuts a day-long wait short, and the console goes on.
keys 'wait 86400000' Enter
sleep 0.5
keys C-c
shows "console: wait: interrupted" || fail "Ctrl-C did not end the wait"
# Ctrl-C drops a typed line.
keys 'press 20 Page_4' C-c
sleep 0.3
keys 'press 20 Page_2' Enter
shows "host>comp button 20 Page_2" || fail "the console did not go on after Ctrl-C"
screen | grep -qF "button 20 Page_4" && fail "Ctrl-C did not drop the typed line"

# A typo is answered, not counted: Ctrl-D still ends with status 0.
keys 'prss' Enter
shows "did you mean 'press'?" || fail "no near name for prss"
keys C-d
torn_down "Ctrl-D" 0

# History from the earlier run: Up recalls its last line.
start
keys Up
sleep 0.3
[[ $(input_line) == "orva> prss" ]] || fail "Up did not recall the earlier run's last line: '$(input_line)'"
keys C-u 'quit' Enter
torn_down "quit" 0

for signal in TERM HUP; do
  start
  kill -"$signal" "$(host_pid)"
  torn_down "SIG$signal" $((128 + $(kill -l "$signal")))
done

# A line entered is in the history at once: SIGKILL, which nothing can catch, keeps it.
start
keys 'press 20 Page_3' Enter
shows "host>comp button 20 Page_3" || fail "the press before SIGKILL did not run"
kill -KILL "$(host_pid)"
shows "EXIT=137" || fail "SIGKILL: no exit status 137"
start
keys Up
sleep 0.3
[[ $(input_line) == "orva> press 20 Page_3" ]] || fail "the line before SIGKILL was not kept: '$(input_line)'"
keys C-u 'quit' Enter
torn_down "quit after SIGKILL" 0

# A diagnostic of the browser console while a line is half typed: a request with a
# foreign Host header is refused. The diagnostic gets a line of its own above the input
# line, and the prompt with the typed text is drawn again below it.
start --web 127.0.0.1:0
web_port=$(screen | sed -n 's|.*the browser console is at http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' | head -n 1)
[[ -n $web_port ]] || fail "--web: no address of the browser console"
keys 'press 20 Pa'
shows "orva> press 20 Pa" || fail "the half line was not echoed"
curl -s -o /dev/null -H 'Host: studio.example' "http://127.0.0.1:$web_port/"
refused="orva-host: web: refused a request for host 'studio.example': the console is served by address or as localhost"
shows "$refused" || fail "no diagnostic of the refused request"
sleep 0.3
screen | grep -qxF -- "$refused" || fail "the diagnostic shares its line with the input line"
[[ $(input_line) == "orva> press 20 Pa" ]] || fail "the typed line was not drawn again below the diagnostic: '$(input_line)'"
keys 'ge_3' Enter
shows "host>comp button 20 Page_3" || fail "the line typed around the diagnostic did not run"
keys 'quit' Enter
torn_down "quit with the browser console" 0

# The terminal closed under a host that inherited an ignored SIGHUP (as from nohup): it
# goes on until its reads fail, tears the component down, and the lost terminal fails
# the run. Its output goes to a file, as nohup's does.
tmux_ kill-server 2>/dev/null && sleep 0.2
rm -f "$work/lost.status"
tmux_ new-session -d -s console -x 160 -y 50 \
  "cd '$work' && trap '' HUP && '$host' --workstation 3 >'$work/lost.out'; echo \$? >'$work/lost.status'"
for _ in $(seq 100); do grep -qF "comp>host PS" "$work/lost.out" 2>/dev/null && break; sleep 0.1; done
tmux_ kill-session -t console
for _ in $(seq 100); do [[ -s $work/lost.status ]] && break; sleep 0.1; done
[[ $(cat "$work/lost.status" 2>/dev/null) == 1 ]] ||
  fail "a lost terminal: exit status '$(cat "$work/lost.status" 2>/dev/null)', expected 1"
grep -qF "comp>host AS" "$work/lost.out" || fail "a lost terminal: the component was not torn down"

[[ $failures -eq 0 ]] && echo "the console behaved at a terminal"
exit $((failures > 0))
