#!/usr/bin/env bash
# End to end: velkora in a real window. Starts a private X server (Xvfb, 1024 x 768), then
# the built program on a scratch station whose setup.par says "VGA", with the display
# setting "window"; presses keys with xdotool and takes screenshots with the window's
# Print Screen key. Checks at their cells and pixels: the welcome menu's texts on the
# EGA screen, the planning screens' prompts, the efficiency chart's title and frame box.
# Then closes the window as a window manager does and checks that the program ended as
# after Esc (status 0). Once more with "CGA": the menu on the text screen, the chart on the
# 320 x 200 screen, and the text screen again after it.
#
# The screenshots stay in the folder given (the build's window-screenshots/) to be looked at.
#
# usage: window_under_xvfb.sh path/to/velkora path/to/window_shot_check SHOT-FOLDER
#        (exit 77: Xvfb or xdotool is missing, or velkora has no window; the test is skipped)
set -uo pipefail

velkora=${1:?usage: window_under_xvfb.sh velkora window_shot_check shot-folder}
check=${2:?usage: window_under_xvfb.sh velkora window_shot_check shot-folder}
shots=${3:?usage: window_under_xvfb.sh velkora window_shot_check shot-folder}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }

station=$(mktemp -d)
xvfb_pid=
velkora_pid=
cleanup() {
  [[ -n $velkora_pid ]] && kill "$velkora_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$station"
}
trap cleanup EXIT
mkdir -p "$shots"
rm -f "$shots"/*.png

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A display of our own: Xvfb names a free one on the descriptor given.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>"$station/xvfb.log" & echo "pid $!")
read -r -t 5 line <&3 && xvfb_pid=${line#pid }
read -r -t 10 number <&3 || { echo "FAIL: Xvfb did not start"; cat "$station/xvfb.log"; exit 1; }
export DISPLAY=:$number
unset WAYLAND_DISPLAY

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Starts velkora on a station whose display item is $1; sets $window.
start() {
  rm -f "$station"/screen-*.png "$station"/ms_log
  printf '%s\r\n' 0 JO22AB 5.0 52.0 PA0XYZ PA0XYZ 2.5 1000 10.5 1 "$1" 60 ON >"$station/setup.par"
  printf 'display = window\n' >"$station/velkora.conf"
  (cd "$station" && exec "$velkora" </dev/null >"$station/out.log" 2>&1) &
  velkora_pid=$!
  window=
  if ! wait_for 10 eval 'window=$(xdotool search --name "^velkora$" 2>/dev/null | head -1); [[ -n $window ]]'; then
    if grep -q 'no display of the kind "window"' "$station/out.log"; then
      echo "SKIP: velkora is built without the window"
      exit 77
    fi
    echo "FAIL: no window appeared"; cat "$station/out.log"; exit 1
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# Takes a screenshot into $shot (Print Screen), kept as $shots/NAME.png.
shot() {
  local before after
  before=$(ls "$station"/screen-*.png 2>/dev/null | wc -l)
  xdotool key Print
  wait_for 5 eval '(( $(ls "$station"/screen-*.png 2>/dev/null | wc -l) > before ))' ||
    { fail "$1: Print Screen wrote no screenshot"; return 1; }
  shot=$(ls "$station"/screen-*.png | sort | tail -1)
  cp "$shot" "$shots/$1.png"
}

# Waits up to 5 s until the screenshot shows the text at its cells: see(NAME MODE ROW COL TEXT [RGB]).
see() {
  local name=$1
  shift
  wanted=("$@")  # eval below runs inside wait_for, where "$@" is wait_for's own
  wait_for 5 eval 'shot "$name" && "$check" text "$shot" "${wanted[@]}" >/dev/null' && return 0
  fail "$name: expected \"$4\" at row $2 column $3 on the $1 screen: $("$check" text "$shot" "$@")"
  return 1
}

# The planning screens up to the chart: G, the date of the day, on a day without a shower the
# shower of 13-12, the locator KO02.
to_the_locator() {
  local mode=$1
  xdotool type g
  see "$2-planning" "$mode" 4 25 " DATE OK?" || return 1
  xdotool type '*'
  if wait_for 3 eval 'shot "$2-shower" && "$check" text "$shot" "$mode" 2 25 "LIST OF MAJOR SHOWERS" >/dev/null'; then
    xdotool key Return
    see "$2-date" "$mode" 4 24 " DATE? [DD-MM-YY]" || return 1
    xdotool type "1312$(date -u +%y)"
  fi
  see "$2-locator" "$mode" 8 25 " LOCATOR? " || return 1
  xdotool type KO02
  xdotool key Return
}

ends_like_esc() {
  "$check" close "$window" || fail "$1: the close request could not be sent"
  if ! wait_for 10 eval '! kill -0 "$velkora_pid" 2>/dev/null'; then
    fail "$1: closing the window did not end the program"
    kill "$velkora_pid"
  fi
  wait "$velkora_pid"
  local status=$?
  velkora_pid=
  [[ $status == 0 ]] || fail "$1: velkora ended with status $status after the window was closed (as after Esc: 0)"
}

# The EGA screen.
start VGA
see vga-welcome ega 23 2 "welcome to   VELKORA  V4.11" FFFF55
see vga-welcome ega 13 22 "edit log <L>" AAAAAA
see vga-welcome ega 19 10 "g  r  a  d  i  e  n  t  s .  .  .<G>" AAAAAA
if to_the_locator ega vga; then
  if see vga-chart ega 1 5 "COMPUTED TRAIL EFFICIENCY"; then
    "$check" box "$shot" ega 40 20 616 320 AAAAAA FFFF55 || fail "vga-chart: the chart's frame box"
    "$check" box "$shot" ega 41 21 615 319 AAAAAA FFFF55 >/dev/null && fail "vga-chart: a second box inside the frame"
  fi
fi
ends_like_esc "the EGA chart"

# The CGA station: the menu on the text screen, the chart on the 320 x 200 screen.
start CGA
see cga-welcome text 23 2 "welcome to   VELKORA  V4.11" FFFF55
if to_the_locator text cga; then
  see cga-table text 7 15 "Z " || true
  xdotool type x
  see cga-summary text 2 25 "SHOWER :" || true
  xdotool type g
  if see cga-chart cga 1 1 "COMPUTED TRAIL EFFICIENCY"; then
    # The frame's top and sides (the hour labels' cells cover its bottom line).
    "$check" box "$shot" cga 20 20 308 20 FFFFFF 55FFFF || fail "cga-chart: the frame's top"
    "$check" box "$shot" cga 20 20 20 170 FFFFFF 55FFFF || fail "cga-chart: the frame's left side"
    "$check" box "$shot" cga 308 20 308 170 FFFFFF 55FFFF || fail "cga-chart: the frame's right side"
  fi
  xdotool type x
  see cga-after-chart text 7 15 "Z " || true
fi
ends_like_esc "the text screen after the CGA chart"

if ((failures > 0)); then
  echo "$failures check(s) failed; the screenshots are in $shots"
  exit 1
fi
echo "PASS: the window under Xvfb (screenshots in $shots)"
