#!/usr/bin/env bash
# End to end: the log editor of the menu key L. An editor that fails (/bin/false) gets a line
# that says so, readable for two seconds, then the menu is back; a quoted setting is split as
# a shell would (an editor named with its arguments in quotes is found and run).
#
# usage: editor_in_tmux.sh path/to/velkora      (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: editor_in_tmux.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
skip_without_tmux
source "$here/tmux_station.sh" editor
export LANG=${LANG:-C.UTF-8}

menu="welcome to   VELKORA  V4.11"

printf 'display = terminal\neditor = /bin/false\n' >"$station/velkora.conf"
run_in_pane failing 80 25 "$velkora"
wait_for 10 pane_has failing "$menu" || { fail "no menu"; show_pane failing; }
tmux_ send-keys -t failing l
if wait_for 5 pane_has failing "/bin/false: exited with status 1"; then
  wait_for 5 pane_has failing "$menu" || { fail "the menu did not come back"; show_pane failing; }
else
  fail "no line about the failed editor"
  show_pane failing
fi
tmux_ send-keys -t failing q
wait_for 10 ended failing || fail "Q did not end the program after the editor"

# The setting in quotes: sh -c '...' with the log file as its $0 writes what it was given.
printf '%s\n' 'display = terminal' \
  "editor = sh -c 'echo \"edited \$0\" > \"the editor ran\"'" >"$station/velkora.conf"
run_in_pane quoted 80 25 "$velkora"
wait_for 10 pane_has quoted "$menu" || { fail "no menu"; show_pane quoted; }
tmux_ send-keys -t quoted l
wait_for 5 test -s "$station/the editor ran" || fail "the quoted editor setting did not run"
[[ $(cat "$station/the editor ran" 2>/dev/null) == "edited ms_log" ]] ||
  fail "the editor got: $(cat "$station/the editor ran" 2>/dev/null)"
wait_for 5 pane_has quoted "$menu" || fail "the menu did not come back after the editor"
tmux_ send-keys -t quoted q
wait_for 10 ended quoted || fail "Q did not end the program"

finish editor_in_tmux "a failed editor is reported; a quoted editor setting runs"
