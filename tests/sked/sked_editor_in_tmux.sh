#!/usr/bin/env bash
# End to end: the sked editor in a real terminal, as an operator uses it. From the menu,
# Insert opens the list on the station's MS_SKED; add, change, delete, find, sort, count and
# End follow, and after each step MS_SKED on disk is checked: a new sked is the last line,
# the file holds the table as it stood before the re-sort, leaving the list writes the sorted
# table and keeps the old file as MS_SKED.BAK; the sked menu then prints to a file printer
# and copies MS_SKED into the folder of drive A:. Keys go in small groups, as typed: the PC's
# keyboard buffer holds 15.
#
# usage: sked_editor_in_tmux.sh path/to/velkora      (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: sked_editor_in_tmux.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
e2e=$(dirname "$(realpath "$0")")/../e2e
source "$e2e/pane_checks.sh"
skip_without_tmux
source "$e2e/tmux_station.sh" skededit
export LANG=${LANG:-C.UTF-8}

menu="welcome to   VELKORA  V4.11"
dl1='"12-08.2300","DL1ABC","144",1000,1200,"PER","JO62QM good signals"'
oh5='"13-08.0030","OH5XYZ","144",2000,2000,"PER","KP20LE random after the peak"'
g4='"21-10.0400","G4ABC","432",1000,1000,"ORI","IO91VL first try on 70 cm"'
sm7='"14-12.2200","SM7DEF","144",1500,1500,"GEM","JO65MJ"'
pa3='"01-01.1200","PA3ABC","144",1000,1000,"GEM","JO33AA test"'
pa3changed='"01-01.1200","PA3ABC","432",1500,1000,"GEM","JO33AA test"'
lines() { printf '%s\r\n' "$@"; }
lines "$dl1" "$oh5" "$g4" "$sm7" >"$station/MS_SKED"
printf 'printer = file:printout.txt\ndrive_a = A\n' >>"$station/velkora.conf"
mkdir "$station/A"

file_is() { [[ $(cat "$station/$1") == "$(lines "${@:2}")" ]]; }
# step NAME FILE LINES...: waits for the file to hold the lines, else says what it holds.
expect_file() {
  local step=$1
  shift
  wait_for 10 file_is "$@" && return 0
  fail "$step: $1 holds:"
  cat -A "$station/$1"
  show_pane sked
}
# Row 4 is the cursor's row.
cursor_row_has() { pane sked | sed -n 4p | grep -qF -- "$1"; }
expect_pane() {
  wait_for 10 pane_has sked "$2" || { fail "$1: \"$2\" is not shown"; show_pane sked; }
}
keys() { tmux_ send-keys -t sked "$@"; }

run_in_pane sked 80 25 "$velkora"
wait_for 10 pane_has sked "$menu" || { fail "no menu"; show_pane sked; finish sked_editor_in_tmux ""; }

keys IC
expect_pane "Insert on the menu" " 4 skeds in file"
cursor_row_has "12-08.2300  DL1ABC      144   1000  1200  PER  JO62QM good signals" ||
  fail "the list does not open on the first sked"

# Add: the date ends by itself, the speed and rxsp come from setup.par and the speed.
keys F5
expect_pane "add" "Esc=cansel"
keys 01011200
expect_pane "add's call" "?01-01.1200 ?"
keys pa3abc Enter 144
expect_pane "add's speed" "?144  ?"
keys Enter Enter gem
expect_pane "add's info" "?gem ?"
keys JO33AA Space test Enter
expect_file "add" MS_SKED "$dl1" "$oh5" "$g4" "$sm7" "$pa3"
expect_pane "add" " 5 skeds in file"
wait_for 5 cursor_row_has "01-01.1200  PA3ABC" || fail "add: the cursor is not on the new sked"

# Change the new sked: freq and speed; Enter keeps the other fields.
keys F3
expect_pane "change" " ?_1-01.1200"
keys Enter Enter 432 1500
expect_pane "change's rxsp" "?1500 ?"
keys Enter Enter Enter
expect_file "change" MS_SKED "$pa3changed" "$dl1" "$oh5" "$g4" "$sm7"

# Delete the third sked of the sorted list (OH5XYZ) with Y.
keys Down Down F4
expect_pane "delete" "**Delete this sked? (Y/N)"
keys y
expect_file "delete" MS_SKED "$pa3changed" "$dl1" "$g4" "$sm7"
expect_pane "delete" " 4 skeds in file"

# Find by call.
keys F2
expect_pane "find" "call   "
keys Enter sm7 Enter
wait_for 10 cursor_row_has "14-12.2200  SM7DEF" || { fail "find: SM7DEF is not on the cursor's row"; show_pane sked; }

# Sort by call: the file changes only when the list is left.
keys F6
expect_pane "sort" "date&ti"
keys Right Enter
wait_for 10 cursor_row_has "12-08.2300  DL1ABC" || { fail "sort: DL1ABC is not first"; show_pane sked; }
file_is MS_SKED "$pa3changed" "$dl1" "$g4" "$sm7" || fail "sort wrote MS_SKED"

# Count the str GEM: 2 of 4.
keys F7
expect_pane "count" "call   "
keys Right Right Right Right Enter gem Enter
expect_pane "count" "found:GEM"
expect_pane "count" " 2 pcs"
expect_pane "count" " 50 %"
keys x
wait_for 10 pane_has sked "End=exit F2=find" || fail "count: the list did not come back after a key"

# End: the old file to MS_SKED.BAK, the table as sorted to MS_SKED, the sked menu.
keys End
expect_pane "End" " MS SKEDS  "
expect_file "End" MS_SKED "$dl1" "$g4" "$pa3changed" "$sm7"
expect_file "End" MS_SKED.BAK "$pa3changed" "$dl1" "$g4" "$sm7"

# 2: the listing in the order of the file, each field at its print position.
printed() {
  printf '\x0e  METEOR-SCATTER SCHEDULES\r\n\x0e\x1b:    PA0XYZ, status @: %s   4  schedules\r\n\r\n' "$1"
  printf '    %-12s%-10s%-5s %-5s %-5s %-5s%s\r\n' \
    12-08.2300 DL1ABC 144 1000 1200 PER "JO62QM good signals" \
    21-10.0400 G4ABC 432 1000 1000 ORI "IO91VL first try on 70 cm" \
    01-01.1200 PA3ABC 432 1500 1000 GEM "JO33AA test" \
    14-12.2200 SM7DEF 144 1500 1500 GEM "JO65MJ"
}
# The listing's date is the program's (UTC) day; a run over midnight may print either.
printout_is_right() {
  local got
  got=$(od -An -c "$station/printout.txt" 2>/dev/null)
  [[ $got == "$(printed "$(date -u +%d-%m-%Y)" | od -An -c)" ]] ||
    [[ $got == "$(printed "$(date -u -d '-1 minute' +%d-%m-%Y)" | od -An -c)" ]]
}
keys 2
wait_for 10 printout_is_right || { fail "print: printout.txt holds:"; cat -A "$station/printout.txt"; }
expect_pane "print" " MS SKEDS  "

# 3: MS_SKED copied into the folder of drive A:, the menu again.
keys 3
wait_for 10 cmp -s "$station/MS_SKED" "$station/A/MS_SKED" || fail "backup: A/MS_SKED is not MS_SKED"
expect_pane "backup" " 3........backup skeds to A:"
file_is MS_SKED "$dl1" "$g4" "$pa3changed" "$sm7" || fail "print or backup changed MS_SKED"

keys End
expect_pane "End in the sked menu" "$menu"
keys q
wait_for 10 ended sked || fail "Q did not end the program"
[[ $(status_of sked 2>/dev/null) == 0 ]] || fail "velkora ended with status $(status_of sked 2>/dev/null)"

finish sked_editor_in_tmux "add, change, delete, find, sort, count, End, print and backup in a terminal, MS_SKED right after each"
