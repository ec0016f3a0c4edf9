#!/usr/bin/env bash
# End to end: the terminals velkora refuses and the one that is too small. TERM=dumb cannot
# place the cursor: one line and exit code 2; an unknown type is named with its escape
# sequence written out. In a terminal of 60 x 20 the notice is shown and the keys typed
# meanwhile (c, Enter, q) do nothing; made 80 x 25, the menu is there and works.
#
# usage: terminal_in_tmux.sh path/to/velkora      (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: terminal_in_tmux.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
skip_without_tmux
source "$here/tmux_station.sh" terminal
export LANG=${LANG:-C.UTF-8}

# TERM=dumb: refused with one line.
run_in_pane dumb 80 25 env TERM=dumb "$velkora"
if wait_for 10 ended dumb; then
  [[ $(status_of dumb) == 2 ]] || fail "TERM=dumb: status $(status_of dumb), not 2"
  lines=$(pane dumb | grep -c .)
  [[ $lines == 1 ]] || { fail "TERM=dumb: $lines lines instead of one"; show_pane dumb; }
  pane_has dumb 'velkora: the terminal type "dumb" (TERM) cannot place the cursor' ||
    { fail "TERM=dumb: not the refusal"; show_pane dumb; }
else
  fail "TERM=dumb: velkora did not end within 10 s"
  show_pane dumb
fi

# A terminal type holding an escape sequence: the refusal shows it written out; the pane
# shows no reverse video or cleared screen, and nothing of the sequence acts.
run_in_pane odd 80 25 env TERM=$'x\e[7mINV' "$velkora"
if wait_for 10 ended odd; then
  [[ $(status_of odd) == 2 ]] || fail "TERM with an escape: status $(status_of odd), not 2"
  pane_has odd 'velkora: the terminal type is unknown (TERM is "x\x1b[7mINV")' ||
    { fail "TERM with an escape: not shown escaped"; show_pane odd; }
else
  fail "TERM with an escape: velkora did not end within 10 s"
  show_pane odd
fi

# Too small: the notice, and the keys typed meanwhile act on nothing.
run_in_pane small 60 20 "$velkora"
if ! wait_for 10 pane_has small "Make it larger to go on."; then
  fail "no notice in a terminal of 60 x 20"
  show_pane small
fi
for key in c Enter q; do tmux_ send-keys -t small "$key"; done
sleep 1
ended small && fail "a key typed behind the notice ended the program (status $(status_of small))"
pane_has small "Make it larger to go on." || { fail "the notice went away"; show_pane small; }
tmux_ resize-window -t small -x 80 -y 25
if ! wait_for 10 pane_has small "welcome to   VELKORA  V4.11"; then
  fail "no menu once the terminal is 80 x 25"
  show_pane small
fi
pane_has small "MS CW STARTING PARAMETER SET-UP" && fail "the c typed behind the notice opened the parameter screen"
tmux_ send-keys -t small q
if wait_for 10 ended small; then
  [[ $(status_of small) == 0 ]] || fail "Q after the enlargement: status $(status_of small)"
  pane_has small "ms soft terminated" || { fail "no farewell line"; show_pane small; }
else
  fail "Q did not end the program once the menu was there"
  show_pane small
fi

finish terminal_in_tmux "TERM=dumb is refused; keys wait for a terminal that is large enough"
