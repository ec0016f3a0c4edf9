#!/usr/bin/env bash
# End to end: a whole contact in a real terminal on the real clock, as an operator runs it.
# velkora in tmux, 1-minute periods, COM1 keying into a trace file: C, a sked start time a
# few seconds ahead on the parameter screen, "Y" to the start question, F1 with the other
# call, the first transmit period from the sked time to the end window of the next minute,
# received text typed with L in the receive period, the second transmit period from the full
# minute, the report (F2) given while it runs, Esc. Then the trace decodes to exactly the
# identification and the messages that the screen showed and ms_log recorded for each
# transmit period, every keyed stretch lies inside its period on the clock, the key is up at
# the end and ms_log holds the header, both period lines with the change and its time, the
# received line and "PROGRAM ABORTED".
#
# usage: contact_in_tmux.sh path/to/velkora path/to/keying_decode
#        (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: contact_in_tmux.sh path/to/velkora path/to/keying_decode}
decoder=${2:?usage: contact_in_tmux.sh path/to/velkora path/to/keying_decode}
for program in "$velkora" "$decoder"; do
  [[ -x $program ]] || { echo "FAIL: no program at $program"; exit 1; }
done
velkora=$(realpath "$velkora")
decoder=$(realpath "$decoder")
here=$(dirname "$(realpath "$0")")
source "$here/pane_checks.sh"
skip_without_tmux
source "$here/tmux_station.sh" contact
source "$here/keyed_station.sh"
export LANG=${LANG:-C.UTF-8}

trace=$station/contact.trace
his_call=SM5ABC
received="sm5abc pa0xyz 27"
report=26
first_message="$his_call $call"
second_message="$first_message $report$report$report"

# Stops at the first step the program does not take, showing where it stands.
stuck() {
  fail "$1"
  show_pane contact
  finish contact_in_tmux "-"
}

# The sked start: 20 s ahead, for the steps before it; a start later than :45 in its minute
# moves to :05 of the next, so that the first transmit period is clear of the seven-second
# guard before the end window it ends in. Three minutes cover the whole contact.
keep_clear_of_midnight 240
start=$(($(date -u +%s) + 20))
if ((start % 60 > 45)); then start=$((start - start % 60 + 65)); fi
start_text=$(date -u -d "@$start" +%H:%M:%S)
run_date=$(date -u -d "@$start" +%d-%m-%Y)

key_into "$trace"
run_in_pane contact 80 25 "$velkora"
wait_for 10 pane_has contact "welcome to   VELKORA  V4.11" || stuck "no menu"
keys contact c
wait_for 10 pane_has contact "MS CW STARTING PARAMETER SET-UP" || stuck "C opened no parameter screen"
keys contact Up Enter
wait_for 5 row_starts contact 15 1 "    Sked strt time: _" || stuck "no entry for the sked start"
keys contact "${start_text//:/}"
wait_for 5 row_starts contact 15 1 "    Sked strt time: $start_text" || stuck "the sked start is not $start_text"
keys contact Down Enter
wait_for 10 pane_has contact "DO I START? (Y/*)" || stuck "no start question"
keys contact y
wait_for 5 pane_has contact "SELECT FIRST MESSAGE!!! <F1>" || stuck "Y did not ask for the first message"
keys contact F1
wait_for 5 pane_has contact "CALL:?" || stuck "F1 opened no call field"
keys contact "${his_call,,}" Enter
wait_for 5 row_starts contact 1 1 " waiting for start" || stuck "the call did not lead to waiting"
(($(date -u +%s) < start - 1)) || stuck "the steps before the sked start took too long"
[[ $(shown_at contact 3 11) == "$first_message" ]] ||
  fail "waiting, the message reads \"$(shown_at contact 3 11)\", not \"$first_message\""
row_starts contact 9 1 " sked time $start_text- UT" || fail "row 9 reads \"$(row_of contact 9)\""
pane_has contact "in QSO with: $his_call" || fail "row 1 does not name $his_call: \"$(row_of contact 1)\""

# The first transmit period, from the sked time.
wait_for 30 row_starts contact 1 1 " XMIT PERIOD" || stuck "no transmit period at $start_text"
# The status line comes first, the message under it a moment later.
wait_for 5 row_starts contact 3 11 "$first_message"
screen_first=$(shown_at contact 3 11)
[[ $(row_of contact 20) != *PgUp* ]] || fail "during transmit the key bar still offers PgUp: \"$(row_of contact 20)\""
wait_for 70 row_starts contact 1 1 " RECEIVE PERIOD" || stuck "the first transmit period did not end"
[[ $(shown_at contact 3 11) == "[current message: $first_message]" ]] ||
  fail "receiving, row 3 reads \"$(shown_at contact 3 11)\""

# What was heard, typed in the receive period.
keys contact l
wait_for 5 pane_has contact "rcvd?:" || stuck "L opened no received-text field"
type_text contact "$received"
keys contact Enter
wait_for 5 pane_has contact "$received" || fail "the received text is not shown"
wait_for 5 pane_lacks contact "rcvd?:" || fail "the received-text field stays open"

# The second transmit period, from the full minute; the report given while it runs.
wait_for 65 row_starts contact 1 1 " XMIT PERIOD" || stuck "no second transmit period"
sleep $((identification_seconds + 2))  # past the identification, whose end reads a key
keys contact F2
wait_for 5 pane_has contact "REPORT:?" || stuck "F2 opened no report field"
keys contact "$report"
wait_for 5 row_starts contact 3 11 "$second_message" ||
  fail "after the report the message reads \"$(shown_at contact 3 11)\", not \"$second_message\""
screen_second=$(shown_at contact 3 11)
sleep 5  # a few repetitions of the new message
keys contact Escape
wait_for 10 ended contact || stuck "Esc did not end the program"
[[ $(status_of contact) == 0 ]] || fail "Esc ended with status $(status_of contact), not 0"
pane_has contact "    ms soft terminated @" || { fail "no farewell line"; show_pane contact; }

# ms_log: header, the first period's line; then, at Esc in the second period, the received
# line and the second period's line with the change and its time, and the end line.
mapfile -t log < <(log_lines)
expect_log=("$(run_header "$run_date")" "" "$start_text p1 T $first_message")
second_start=${log[5]:-}
second_start=${second_start:0:8}
change_at=$(sed -nE "s/^.* p2 T $first_message \+ ([0-9:]{8}) $second_message\$/\1/p" <<<"${log[5]:-}")
aborted_at=$(sed -nE 's/^              PROGRAM ABORTED @([0-9:]{8})$/\1/p' <<<"${log[6]:-}")
expect_log+=("            R $received" "" "$second_start p2 T $first_message + $change_at $second_message"
  "              PROGRAM ABORTED @$aborted_at")
if [[ -z $change_at || -z $aborted_at || ${#log[@]} -ne ${#expect_log[@]} ]]; then
  fail "ms_log is not as expected: $(printf '\n  [%s]' "${log[@]}")"
else
  for i in "${!expect_log[@]}"; do
    [[ ${log[i]} == "${expect_log[i]}" ]] || fail "ms_log line $((i + 1)) reads \"${log[i]}\", not \"${expect_log[i]}\""
  done
fi
[[ $screen_first == "$first_message" ]] || fail "the first period showed \"$screen_first\", ms_log \"$first_message\""
[[ $screen_second == "$second_message" ]] || fail "the second period showed \"$screen_second\", ms_log \"$second_message\""

# The trace: two keyed stretches, each the identification and then the messages of its
# period; the first whole repetitions only (it ended by the clock), the second the first
# message, then the new one, the last perhaps cut off by Esc.
key_is_up_at_end "$trace" || fail "the trace ends in \"$(last_trace_line "$trace")\", not the key up"
mapfile -t stretches < <(decoded_stretches "$trace")
if ((${#stretches[@]} != 2)); then
  fail "the trace holds ${#stretches[@]} keyed stretches, not 2: $(printf '\n  %s' "${stretches[@]}")"
else
  read -r first_down first_up first_text <<<"${stretches[0]}"
  read -r second_down second_up second_text <<<"${stretches[1]}"
  id_part="$identification | "
  [[ $first_text == "$id_part"* ]] || fail "the first period keyed \"${first_text:0:40}...\", not \"$id_part...\""
  strip_repetitions "${first_text#"$id_part"}" "$first_message"
  ((repeated >= 1)) && [[ -z $remainder ]] ||
    fail "the first period keyed $repeated repetitions of \"$first_message\" and then \"$remainder\""
  [[ $second_text == "$id_part"* ]] || fail "the second period keyed \"${second_text:0:40}...\", not \"$id_part...\""
  changed_message "${second_text#"$id_part"}" "$first_message" "$second_message" ||
    fail "the second period keyed \"${second_text#"$id_part"}\", not \"$first_message\" and then \"$second_message\""

  # On the clock: the first stretch from the sked time to the end window 1 to 4 s after the
  # next full minute; the second from that minute's end, a minute later, to Esc.
  first_start=$(seconds_of "$start_text")
  boundary=$((first_start - first_start % 60 + 60))
  inside() { awk -v t="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(t >= lo && t < hi) }'; }
  inside "$first_down" "$first_start" $((first_start + 2)) ||
    fail "the first period keyed from $first_down, not within 2 s of $start_text ($first_start)"
  inside "$first_up" $((boundary + 1)) $((boundary + 5)) ||
    fail "the first period keyed until $first_up, outside the end window of $boundary"
  [[ $second_start == "$(date -u -d "@$((boundary + 60))" +%H:%M:%S)" ]] ||
    fail "the second period started at $second_start, not at the full minute after $boundary + 60"
  inside "$second_down" $((boundary + 60)) $((boundary + 62)) ||
    fail "the second period keyed from $second_down, not within 2 s of $((boundary + 60))"
  [[ -n $aborted_at ]] && inside "$second_up" $(($(seconds_of "$aborted_at") - 1)) $(($(seconds_of "$aborted_at") + 1)) ||
    fail "the second period keyed until $second_up, not in the second of Esc ($aborted_at)"
fi

finish contact_in_tmux "a contact from the keyboard: the trace, the screen and ms_log agree, the periods keep to the clock"
