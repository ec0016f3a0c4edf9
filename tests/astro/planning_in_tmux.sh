#!/usr/bin/env bash
# End to end: the planning screens and the peak prediction in a real terminal, as an operator
# walks them. From the menu, G opens on today's date; accepted, the shower of the day and the
# locator prompt follow (the own locator is refused), then the hour table, the summary, the
# text chart of the day and back; R leads to the menu. P with the default year gives the
# calculator on the shower of the month; Enter hands its peak over, so G opens on that peak
# and its chart names the peak's time. Esc on the menu ends the program. The first steps run
# once more on the VGA screen, where the texts must stay readable over the pictures.
#
# The program's clock cannot be set: whatever depends on the day is read from the date the
# program shows and checked against it. On the few days no shower is active, the shower
# choice follows the accepted date and a December day is typed instead.
#
# usage: planning_in_tmux.sh path/to/velkora      (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: planning_in_tmux.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
e2e=$(dirname "$(realpath "$0")")/../e2e
source "$e2e/pane_checks.sh"
skip_without_tmux
source "$e2e/tmux_station.sh" planning
export LANG=${LANG:-C.UTF-8}
# The columns of the pane count characters, not bytes.
[[ $LANG == *UTF-8* || $LANG == *utf8* ]] || export LANG=C.UTF-8
[[ -z ${LC_ALL-} || $LC_ALL == *UTF-8* || $LC_ALL == *utf8* ]] || export LC_ALL=C.UTF-8

menu_lines=(
  "13 22 edit log <L>"
  "15 18 edit  skeds <Insert>"
  "17 15 m e t e o r  p e a k s <P>"
  "19 10 g  r  a  d  i  e  n  t  s .  .  .<G>"
  "21 5 C  W     M   S    t   r  a  n  s  m  i  t  <C>"
  "23 2 welcome to   VELKORA  V4.11"
)
summary_menu=(
  " what next?" "Graphic display <G>" "Table.......... <T>" "other Locator.. <L>"
  "other Shower... <S>" "ms Cw transmit. <C>" "Restart........ <R>" "edit skeds......<Insert>"
)
heading="              Z    eff.   AZ     EL         Z    eff.    AZ    EL"
own_locator=JO22AB
his_locator=KO02MM

# The pane being walked: text, then vga.
screen=text
rows=()
eff=()  # the efficiency of each whole hour, as the last table showed it
keys() { tmux_ send-keys -t "$screen" "$@"; }
typed() { tmux_ send-keys -t "$screen" -l "$1"; }
read_pane() { mapfile -t rows < <(pane "$screen"); }
row() { printf '%s' "${rows[$1 - 1]-}"; }
# at ROW COL TEXT: the text stands there, character for character.
at() {
  read_pane
  local line=${rows[$1 - 1]-}
  [[ ${line:$2-1:${#3}} == "$3" ]]
}
# readable ROW COL TEXT: every letter and figure of the text stands at its place; the blanks
# between them may carry a picture's dots or lines.
readable() {
  read_pane
  local line=${rows[$1 - 1]-} text=$3 i
  for ((i = 0; i < ${#text}; i++)); do
    [[ ${text:i:1} == " " || ${line:$2-1+i:1} == "${text:i:1}" ]] || return 1
  done
}
found_at() { read_pane; local line=${rows[$1 - 1]-}; printf '%s' "${line:$2-1:$3}"; }
# expect STEP ROW COL TEXT: waits for the text at its place, else says what stands there.
expect() {
  wait_for 5 at "$2" "$3" "$4" && return 0
  fail "$1: expected \"$4\" at row $2 column $3, found \"$(found_at "$2" "$3" ${#4})\""
  show_pane "$screen"
  return 1
}
expect_readable() {
  wait_for 5 readable "$2" "$3" "$4" && return 0
  fail "$1: \"$4\" is not readable at row $2 column $3: \"$(found_at "$2" "$3" ${#4})\""
  show_pane "$screen"
  return 1
}
# A screen that did not come leaves nothing to walk on.
stop() { finish planning_in_tmux ""; }
expect_menu() {
  local line r c text
  for line in "${menu_lines[@]}"; do
    read -r r c text <<<"$line"
    expect "$1" "$r" "$c" "$text" || return 1
  done
}

# The opening screen: "for today DD-MM-YYYY" on row 3, the day, month and year into
# $shown_day, $shown_month (figures) and $shown_year.
read_opening_date() {
  expect "G on the menu" 1 1 "              GRADIENT & EFFICIENCY FOR MAJOR AND Minor SHOWERS" || stop
  expect "G on the menu" 4 25 " DATE OK?<*/N>" || stop
  local line
  line=$(row 3)
  if [[ ${line:19:20} =~ ^"for today "([0-9]{2})-([0-9]{2})-([0-9]{4})$ ]]; then
    shown_day=$((10#${BASH_REMATCH[1]}))
    shown_month=$((10#${BASH_REMATCH[2]}))
    shown_year=${BASH_REMATCH[3]}
  else
    fail "G: expected \"for today DD-MM-YYYY\" at row 3 column 20"
    show_pane "$screen"
    stop
  fi
  local today yesterday
  today=$(date -u +%d-%m-%Y)
  yesterday=$(date -u -d '-1 minute' +%d-%m-%Y)
  local shown=${BASH_REMATCH[1]}-${BASH_REMATCH[2]}-$shown_year
  [[ $shown == "$today" || $shown == "$yesterday" ]] || fail "G: the date shown, $shown, is not today's ($today)"
}

# A day as the planning screens show it: " D - M - Y ", the year in two figures (from 2050
# on the year less 1900).
date_figures() { echo " $1 - $2 - $3 "; }
shown_year_figures() { ((shown_year >= 2050)) && echo $((shown_year - 1900)) || echo $((10#${shown_year: -2})); }

# The shower named on row 6 into $shower: letters and blanks, up to what a picture left.
read_shower() {
  local line
  line=$(row 6)
  shower=
  [[ ${line:33} =~ ^([A-Za-z ]*[A-Za-z]) ]] && shower=${BASH_REMATCH[1]}
}
# After the date is accepted: the shower of the day on row 6, into $shower. On a day no
# shower is active the choice comes first; "date" is chosen and 13-12 of the shown year typed.
shower_of_the_day() {
  wait_for 5 eval 'at 6 25 " SHOWER: " || at 2 25 "LIST OF MAJOR SHOWERS AND DATES:"'
  if at 2 25 "LIST OF MAJOR SHOWERS AND DATES:"; then
    echo "note: no shower on $shown_day-$shown_month; the shower choice, then 13-12"
    expect "the shower choice" 21 23 "> date" || stop
    keys Enter
    expect "date chosen" 4 24 " DATE? [DD-MM-YY]" || stop
    table_date=$(date_figures 13 12 "$(shown_year_figures)")
    typed "1312$(printf '%02d' $((10#${shown_year: -2})))"
  fi
  expect "the date accepted" 6 25 " SHOWER: " || stop
  read_shower
  [[ -n $shower ]] || fail "the date accepted: no shower named after \" SHOWER: \""
}

# The locator prompt refuses the own locator: the six letters end the entry by themselves,
# and the prompt comes back empty, the shower still above it.
own_locator_refused() {
  expect "the locator prompt" 8 25 " LOCATOR? " || stop
  typed "${own_locator:0:5}"
  expect "typing the own locator" 8 25 " LOCATOR? ${own_locator:0:5}" || stop
  typed "${own_locator:5}"
  if ! wait_for 5 eval 'at 8 25 " LOCATOR? " && [[ $(found_at 8 35 7) != *[A-Z0-9]* ]]'; then
    fail "the own locator: the prompt does not come back empty"
    show_pane "$screen"
  fi
  at 7 1 "$heading" && { fail "the own locator was taken: the table is shown"; show_pane "$screen"; }
  at 6 25 " SHOWER: $shower" || { fail "the own locator: the shower line is gone"; show_pane "$screen"; }
}

# The left half is written last, row 19 its last row.
last_hour_row_written() {
  read_pane
  local -a fields
  local line
  line=$(row 19)
  [[ $screen == vga ]] && line=${line//[^0-9 -]/ }
  read -ra fields <<<"$line"
  ((${#fields[@]} == 8))
}
# The hour table of $table_date for KO02: both halves, each hour's efficiency into eff[].
hour_table() {
  local step=$1 r k fields line
  if [[ $screen == vga ]]; then
    expect_readable "$step" 7 1 "$heading" || stop
  else
    expect "$step" 7 1 "$heading" || stop
  fi
  expect "$step" 3 18 "$table_date  $shower" || true
  expect "$step" 4 18 "$his_locator AZ=" || true
  wait_for 5 last_hour_row_written || true
  read_pane
  for ((k = 0; k < 12; k++)); do
    r=$((8 + k))
    line=$(row $r)
    [[ $screen == vga ]] && line=${line//[^0-9 -]/ }  # the frame and the stars between the figures
    read -ra fields <<<"$line"
    if [[ ${#fields[@]} != 8 || ${fields[0]} != "$k" || ${fields[4]} != $((k + 12)) ]]; then
      fail "$step: row $r is not hours $k and $((k + 12)) with three values each: \"$(row $r)\""
      show_pane "$screen"
      return
    fi
    eff[k]=${fields[1]}
    eff[k + 12]=${fields[5]}
  done
}

# The summary: its texts and that its maximum is the table's best.
summary() {
  local step=$1 i
  expect "$step" 2 25 "SHOWER :............ $shower" || stop
  expect "$step" 3 25 "DATE :..............${table_date% }" || true
  expect "$step" 4 25 "TO LOC :............ $his_locator" || true
  for i in "${!summary_menu[@]}"; do
    expect "$step" $((10 + i)) 25 "${summary_menu[i]}" || true
  done
  local line
  line=$(row 8)
  if [[ ${line:24} =~ ^"MAXIMUM EFFICIENCY : "([0-9]+)" %  @ "([0-9]{2})([0-9]{2})" UTC"([^A-Za-z0-9]|$) ]]; then
    local max=${BASH_REMATCH[1]} hour=$((10#${BASH_REMATCH[2]})) minutes=${BASH_REMATCH[3]} h
    for h in "${!eff[@]}"; do
      ((eff[h] <= max)) || fail "$step: the table's $h h has ${eff[h]} %, above the maximum $max %"
    done
    if ! [[ $minutes =~ ^(00|30)$ ]] || ((hour >= 24)); then
      fail "$step: the best time ${BASH_REMATCH[2]}$minutes is not a half hour of the day"
    fi
    [[ $minutes != 00 || ${#eff[@]} == 0 || ${eff[hour]-} == "$max" ]] ||
      fail "$step: the maximum $max % @ ${hour}00 is not the table's ${eff[hour]-} % at $hour h"
  else
    fail "$step: expected \"MAXIMUM EFFICIENCY : N %  @ HHMM UTC\" at row 8 column 25, found \"${line:24}\""
    show_pane "$screen"
  fi
}

# The text chart: a bar per half hour, in half blocks of 2.5 %, at least one for any
# efficiency; the whole hours' bars are the table's.
half_steps() {
  local e=$1
  ((e < 0)) && e=0
  ((e > 100)) && e=100
  local s=$(((4 * e + 5) / 10))
  ((e > 0 && s < 1)) && s=1
  echo $s
}
text_chart() {
  local step=$1 h r col cell steps
  expect "$step" 1 1 "    COMPUTED TRAIL EFFICIENCY ${table_date} $shower" || stop
  expect "$step" 25 6 "$his_locator  AZ=" || stop
  expect "$step" 3 2 "100%" || true
  expect "$step" 13 2 " 50%" || true
  expect "$step" 23 2 "  0%" || true
  expect "$step" 24 8 "0   2   4   6   8   10  12  14  16  18  20  22  24Z" || true
  read_pane
  for ((h = 0; h < 24; h++)); do
    col=$((8 + 2 * h))
    steps=0
    for ((r = 3; r <= 22; r++)); do
      cell=${rows[r - 1]:col-1:1}
      [[ $cell == "█" ]] && steps=$((steps + 2))
      [[ $cell == "▄" ]] && steps=$((steps + 1))
    done
    [[ $steps == $(half_steps "${eff[h]}") ]] ||
      fail "$step: the bar of $h h is $steps half blocks high, the table's ${eff[h]} % makes $(half_steps "${eff[h]}")"
  done
}

# Esc ends the program with the farewell line; on the VGA screen the farewell is a star
# field that lasts until a key.
ends_on_esc() {
  keys Escape
  if [[ $screen == vga ]]; then
    wait_for 5 eval '! at 23 2 "welcome to"' || { fail "Esc on the menu: the menu stays"; show_pane "$screen"; }
    ended "$screen" && fail "Esc on the VGA menu: the program ended before a key left the star field"
    keys x
  else
    expect "Esc on the menu" 1 1 "    ms soft terminated @ " || true
  fi
  wait_for 10 ended "$screen" || { fail "Esc on the menu did not end the program"; show_pane "$screen"; return; }
  [[ $(status_of "$screen") == 0 ]] || fail "velkora ended with status $(status_of "$screen") after Esc"
}

# The screen of text.
run_in_pane text 80 25 "$velkora"
expect_menu "the start" || stop
keys G
read_opening_date
table_date=$(date_figures "$shown_day" "$shown_month" "$(shown_year_figures)")
typed "*"
shower_of_the_day
own_locator_refused
typed "${his_locator:0:4}"
keys Enter
hour_table "the locator KO02"
keys x
summary "a key after the table"
keys G
text_chart "G on the summary"
keys x
hour_table "a key after the chart"
keys x
summary "a key after the table, from the chart"
keys R
expect_menu "R on the summary" || stop

# P, the default year: the calculator opens on the first shower peaking this month or later.
keys P
expect "P on the menu" 1 22 "METEOR SHOWER PEAK PREDICTION" || stop
expect "P on the menu" 3 3 "YEAR:? [YYYY]" || true
expect "P on the menu" 3 40 "default  $shown_year" || true
keys Enter
expect "the calculator" 25 1 "  use <↑↓> to move, <Enter> to select" || stop
shade75=$(printf '▒%.0s' {1..75})
expect "the calculator's frame" 3 3 "$shade75" || true
expect "the calculator's frame" 7 3 "▒▒═" || true
expect "the calculator's frame" 8 3 "▒▒▒p▒e▒a▒k▒▒▒c▒a▒l▒c▒u▒l▒a▒t▒o▒r▒" || true
expect "the calculator's frame" 9 5 "┌─" || true
expect "the calculator's frame" 22 5 "└─" || true
expect "the calculator's menu" 10 7 "Quatrantids.............1-5,1" || true
expect "the calculator's menu" 20 45 "Ursids...............17-26,12" || true
peak_line=$(row 4)
if [[ ${peak_line:4} =~ ^" The "([A-Za-z ]+)" meteor shower peaks on"(" "([0-9]+)" - "([0-9]+)" - "([0-9]+)" ")" @ "(.*)" UTC." ]]; then
  peak_shower=${BASH_REMATCH[1]}
  peak_date=${BASH_REMATCH[2]}
  peak_month=${BASH_REMATCH[4]}
  peak_year=$((1900 + BASH_REMATCH[5]))
  peak_time=${BASH_REMATCH[6]}
  [[ $peak_time =~ ^" "?[0-9]{4}$ ]] || fail "the calculator: \"$peak_time\" is not a time of four figures"
  ((peak_month >= shown_month)) || [[ $peak_shower == Quatrantids ]] ||
    fail "the calculator opens on $peak_shower, peaking in month $peak_month, before this month $shown_month"
  ((peak_year == shown_year)) || [[ $peak_shower == Quatrantids && $peak_month == 12 && $peak_year == $((shown_year - 1)) ]] ||
    fail "the calculator: the peak's year $peak_year is not the year asked for, $shown_year"
  selected=$(tmux_ capture-pane -e -p -t text | sed -n '10,21p' |
    grep -o $'\e\\[92m\e\\[44m[A-Z][A-Za-z ]*[A-Za-z]' | head -1 | sed $'s/.*\e\\[44m//')
  [[ $selected == "$peak_shower" ]] ||
    fail "the calculator: the line is of $peak_shower, the highlighted shower is \"$selected\""
else
  fail "the calculator: expected \" The ... meteor shower peaks on D - M - Y  @ HHMM UTC.\" on row 4"
  show_pane text
  stop
fi

# Enter hands the peak over: G opens on it, and its chart names the peak's time.
keys Enter
expect_menu "Enter in the calculator" || stop
keys G
expect "G after the calculator" 3 20 "shower peaks @ ${peak_date% }" || stop
expect "G after the calculator" 4 25 " DATE OK?<*/N>" || true
table_date=$peak_date
typed "*"
expect "the peak accepted" 6 25 " SHOWER: " || stop
read_shower
expect "the peak accepted" 8 25 " LOCATOR? " || stop
typed "${his_locator:0:4}"
keys Enter
hour_table "the peak's table"
keys x
summary "the peak's summary"
keys G
text_chart "the peak's chart"
expect "the peak's chart" 2 40 "shower peaks @ $peak_time UTC" || true
keys x
expect "a key after the peak's chart" 7 1 "$heading" || stop
keys x
expect "the summary again" 2 25 "SHOWER :............ $shower" || stop
keys R
expect_menu "R on the peak's summary" || stop
ends_on_esc

# The VGA screen: the same first steps, every text readable over the pictures.
sed -i 's/^TEXT\r$/VGA\r/' "$station/setup.par"
grep -q $'^VGA\r$' "$station/setup.par" || { fail "setup.par holds no VGA line"; stop; }
screen=vga
run_in_pane vga 80 25 "$velkora"
expect_menu "the VGA start" || stop
keys G
read_opening_date
table_date=$(date_figures "$shown_day" "$shown_month" "$(shown_year_figures)")
typed "*"
shower_of_the_day
expect "VGA: the locator prompt" 8 25 " LOCATOR? " || stop
typed "${his_locator:0:4}"
keys Enter
expect "VGA: the chart" 1 1 "    COMPUTED TRAIL EFFICIENCY ${table_date} $shower" || stop
expect "VGA: the chart" 2 1 "100%" || true
expect "VGA: the chart" 13 2 "50%" || true
expect "VGA: the chart" 23 3 "0%" || true
expect "VGA: the chart" 24 6 "0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24Z" || true
expect "VGA: the chart" 25 6 "$his_locator  AZ=" || true
keys x
hour_table "VGA: a key after the chart"
keys x
summary "VGA: the summary"
keys R
expect_menu "VGA: R on the summary" || stop
ends_on_esc

finish planning_in_tmux "G, the own locator refused, table, summary, chart, R, P's calculator, the peak through G, Esc; the VGA screen's texts readable"
