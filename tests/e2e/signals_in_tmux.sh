#!/usr/bin/env bash
# End to end: velkora ended by signals. SIGTERM ends it through the abort routine (the
# farewell line) with exit code 143; SIGQUIT, SIGUSR1 and SIGPIPE kill it as before, with
# the terminal restored; afterwards the shell's terminal has echo and canonical input
# again. Then a keyed stretch (the keying driver, on the same platform core, back end and
# signal handling) ended by SIGTERM and by SIGQUIT leaves the whole trace kept in memory in
# the file, the key up as its last line.
#
# usage: signals_in_tmux.sh path/to/velkora path/to/keying_signal_driver
#        (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: signals_in_tmux.sh path/to/velkora path/to/keying_signal_driver}
driver=${2:?usage: signals_in_tmux.sh path/to/velkora path/to/keying_signal_driver}
for program in "$velkora" "$driver"; do
  [[ -x $program ]] || { echo "FAIL: no program at $program"; exit 1; }
done
velkora=$(realpath "$velkora")
driver=$(realpath "$driver")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
skip_without_tmux
source "$here/tmux_station.sh" signals
export LANG=${LANG:-C.UTF-8}

menu="welcome to   VELKORA  V4.11"

run_in_pane term 80 25 "$velkora"
if wait_for 10 pane_has term "$menu"; then
  expect_end term TERM 143
  pane_has term "    ms soft terminated @" || { fail "SIGTERM: no farewell line"; show_pane term; }
  [[ ! -e $station/ms_log ]] || fail "SIGTERM outside a run wrote ms_log: $(cat "$station/ms_log")"
else
  fail "no menu"
  show_pane term
fi

for case in QUIT:131 USR1:138 PIPE:141; do
  sig=${case%%:*}
  name=$(tr '[:upper:]' '[:lower:]' <<<"$sig")
  run_in_pane "$name" 80 25 "$velkora"
  if wait_for 10 pane_has "$name" "$menu"; then
    expect_end "$name" "$sig" "${case##*:}"
  else
    fail "SIG$sig: no menu"
  fi
done

# The keyed stretch: the trace holds the opening key-up, three elements and the key-down
# the signal came in, then the key going up, in that order.
last_trace_line() { tail -n 1 "$station/$1.trace" 2>/dev/null; }
whole_trace() {
  local expected="0 1 0 1 0 1 0 1 0" seen
  seen=$(sed -E 's/^[0-9]+ COM1 DTR=([01]) RTS=\1$/\1/;t;s/.*/?/' "$station/$1.trace" | tr '\n' ' ')
  [[ "${seen% }" == "$expected" ]] || fail "$1: the trace reads \"${seen% }\", not \"$expected\": $(cat "$station/$1.trace")"
}
for case in TERM:143 QUIT:131; do
  sig=${case%%:*}
  name=keyed-$(tr '[:upper:]' '[:lower:]' <<<"$sig")
  run_in_pane "$name" 80 25 "$driver" "$station/$name.trace"
  if wait_for 10 pane_has "$name" "keyed down"; then
    expect_end "$name" "$sig" "${case##*:}"
    last_trace_line "$name" | grep -qE '^[0-9]+ COM1 DTR=0 RTS=0$' ||
      fail "after SIG$sig the keying trace ends in \"$(last_trace_line "$name")\", not the key up"
    whole_trace "$name"
  else
    fail "the keying driver did not key"
    show_pane "$name"
  fi
done

# A stop (kill -TSTP) puts the key up before anything else; curses's own stop handling runs
# after it. In a pane no shell controls the stop itself is discarded by the kernel (an
# orphaned process group), so the driver goes on and ends on SIGTERM as before.
name=keyed-tstp
run_in_pane "$name" 80 25 "$driver" "$station/$name.trace"
if wait_for 10 pane_has "$name" "keyed down"; then
  pid=$(program_pid "$name")
  kill -TSTP "$pid"
  key_up() { last_trace_line "$name" | grep -qE '^[0-9]+ COM1 DTR=0 RTS=0$'; }
  wait_for 5 key_up || fail "after SIGTSTP the keying trace ends in \"$(last_trace_line "$name")\", not the key up"
  expect_end "$name" TERM 143
else
  fail "the keying driver did not key"
  show_pane "$name"
fi

finish signals_in_tmux "SIGTERM ends through the abort routine; fatal signals restore the terminal; the key goes up"
