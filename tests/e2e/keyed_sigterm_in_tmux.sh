#!/usr/bin/env bash
# End to end: velkora ended by a signal in the middle of a transmit period, COM1 keying into
# a trace file that is kept in memory while the period runs. For each signal: C, the
# parameter screen accepted, "Y", a long text (F7) as the message, F8 to start at once, and a
# few seconds into the message the signal. The program ends with 128 + the signal and the
# terminal restored, the trace's last line is the key going up, the trace before it decodes
# as the identification and the message (the last letter perhaps cut off). SIGTERM, SIGINT
# and SIGHUP end through the abort routine: ms_log has the period's line and "PROGRAM
# ABORTED", and the farewell line is shown (not after a hangup, whose terminal is gone);
# SIGQUIT kills the program (the key put up from the handler).
#
# usage: keyed_sigterm_in_tmux.sh path/to/velkora path/to/keying_decode
#        (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: keyed_sigterm_in_tmux.sh path/to/velkora path/to/keying_decode}
decoder=${2:?usage: keyed_sigterm_in_tmux.sh path/to/velkora path/to/keying_decode}
for program in "$velkora" "$decoder"; do
  [[ -x $program ]] || { echo "FAIL: no program at $program"; exit 1; }
done
velkora=$(realpath "$velkora")
decoder=$(realpath "$decoder")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
skip_without_tmux
source "$here/tmux_station.sh" keyed-signal
source "$here/keyed_station.sh"
export LANG=${LANG:-C.UTF-8}

text="QRV 144.370 PA0XYZ JO22AB TNX QSO 73"

# Takes the program in pane $1 from the menu into a transmit period of the text; false with
# the step that failed when it does not get there.
into_transmit_period() {
  local name=$1
  wait_for 10 pane_has "$name" "welcome to   VELKORA  V4.11" || { fail "$name: no menu"; return 1; }
  keys "$name" c
  wait_for 10 pane_has "$name" "MS CW STARTING PARAMETER SET-UP" || { fail "$name: no parameter screen"; return 1; }
  keys "$name" Enter
  wait_for 10 pane_has "$name" "DO I START? (Y/*)" || { fail "$name: no start question"; return 1; }
  keys "$name" y
  wait_for 5 pane_has "$name" "SELECT FIRST MESSAGE!!! <F1>" || { fail "$name: Y did not ask for a message"; return 1; }
  keys "$name" F7
  wait_for 5 pane_has "$name" "INPUT TEXT:" || { fail "$name: F7 opened no text field"; return 1; }
  type_text "$name" "$text"
  keys "$name" Enter
  wait_for 5 row_starts "$name" 1 1 " waiting for start" || { fail "$name: the text did not lead to waiting"; return 1; }
  [[ $(shown_at "$name" 3 11) == "$text" ]] || fail "$name: the message reads \"$(shown_at "$name" 3 11)\""
  keys "$name" F8
  wait_for 5 row_starts "$name" 1 1 " XMIT PERIOD" || { fail "$name: F8 started no transmit period"; return 1; }
}

# ms_log of a run ended by the abort routine in its first transmit period, this station
# first: the empty received line, an empty line, the period line, the end line.
expect_aborted_log() {
  local name=$1 log_text
  mapfile -t log < <(log_lines 2>/dev/null)
  log_text=$(printf '\n  [%s]' "${log[@]}")
  if ((${#log[@]} != 4)); then
    fail "$name: ms_log holds ${#log[@]} lines, not 4: $log_text"
    return
  fi
  [[ ${log[0]} == "            R  nil" && -z ${log[1]} ]] || fail "$name: ms_log begins otherwise: $log_text"
  [[ ${log[2]} =~ ^([0-9]{2}:[0-9]{2}:[0-9]{2})\ p1\ T\ (.*)$ && ${BASH_REMATCH[2]} == "$text" ]] ||
    fail "$name: the period line reads \"${log[2]}\", not \"hh:mm:ss p1 T $text\""
  [[ ${log[3]} =~ ^\ {14}PROGRAM\ ABORTED\ @[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] ||
    fail "$name: the end line reads \"${log[3]}\""
}

keep_clear_of_midnight 120
for case in TERM:143:farewell INT:130:farewell HUP:129:hangup QUIT:131:killed; do
  IFS=: read -r sig status ending <<<"$case"
  name=keyed-$(tr '[:upper:]' '[:lower:]' <<<"$sig")
  trace=$station/$name.trace
  key_into "$trace"
  rm -f "$station/ms_log"
  run_in_pane "$name" 80 25 "$velkora"
  if ! into_transmit_period "$name"; then
    show_pane "$name"
    continue
  fi
  sleep $((identification_seconds + 2))  # past the identification into the message
  kept_before=$(wc -l <"$trace")
  expect_end "$name" "$sig" "$status"
  # The period was kept in memory: only the opening lines were in the file before the signal.
  ((kept_before <= 2)) || fail "$name: the trace held $kept_before lines while the period ran"
  key_is_up_at_end "$trace" || fail "$name: after SIG$sig the trace ends in \"$(last_trace_line "$trace")\", not the key up"
  mapfile -t stretches < <(decoded_stretches "$trace")
  if ((${#stretches[@]} != 1)); then
    fail "$name: the trace holds ${#stretches[@]} keyed stretches, not 1: $(printf '\n  %s' "${stretches[@]}")"
  else
    read -r _ _ keyed <<<"${stretches[0]}"
    id_part="$identification | "
    strip_repetitions "${keyed#"$id_part"}" "$text"
    [[ $keyed == "$id_part"* ]] && ((repeated + ${#remainder} > 0)) && is_cut_message "$remainder" "$text" ||
      fail "$name: the trace decodes as \"$keyed\", not \"$id_part\" and the text"
  fi
  if [[ $ending == farewell ]]; then
    pane_has "$name" "    ms soft terminated @" || { fail "$name: no farewell line"; show_pane "$name"; }
  fi
  if [[ $ending == farewell || $ending == hangup ]]; then
    expect_aborted_log "$name"
  elif [[ -e $station/ms_log ]]; then
    echo "$name: ms_log after SIG$sig: $(log_lines | tr '\n' '|')"
  fi
done

finish keyed_sigterm_in_tmux "a signal in a transmit period leaves the key up, the kept trace whole and, through the abort routine, the log line"
