#!/usr/bin/env bash
# End to end: velkora in a real terminal. Starts the built program in a detached tmux
# session of 80 x 25 (on a private tmux socket, so no other session is touched) in a
# scratch station folder, reads the welcome menu from the pane at its rows and columns,
# checks that the menu lines are light grey and the last one yellow, then presses Q and
# checks the farewell line and that the program ended with status 0.
#
# usage: menu_in_tmux.sh path/to/velkora      (exit 77: tmux is missing, the test is skipped)
set -uo pipefail

velkora=${1:?usage: menu_in_tmux.sh path/to/velkora}
[[ -x $velkora ]] || { echo "FAIL: no program at $velkora"; exit 1; }
velkora=$(realpath "$velkora")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }

here=$(dirname "$(realpath "$0")")
source "$here/tmux_station.sh" e2e

# The pane stays after the program ends, so its last words can be read.
tmux_config="$station/tmux.conf"
terminal=tmux-256color
infocmp "$terminal" >/dev/null 2>&1 || terminal=screen
printf 'set -g remain-on-exit on\nset -g default-terminal %s\n' "$terminal" >"$tmux_config"
export LANG=${LANG:-C.UTF-8}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pane() { tmux_ capture-pane -p -t e2e "$@"; }
show_pane() { echo "--- the pane:"; pane | cat -n; echo "---"; }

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
pane_has() { pane | grep -qF -- "$1"; }
# How the program ended: "status N" or "signal N", empty while it runs. tmux tells once it
# has reaped the process; until then (and tmux can be slow to do it) a zombie's wait status
# is field 52 of /proc/PID/stat.
ending() {
  local told stat fields
  told=$(tmux_ display -p -t e2e '#{?pane_dead,#{?pane_dead_signal,signal #{pane_dead_signal},status #{pane_dead_status}},}')
  if [[ -n $told && $told != "status " ]]; then
    echo "$told"
  elif stat=$(cat "/proc/$pid/stat" 2>/dev/null); then
    read -ra fields <<<"${stat##*) }"
    [[ ${fields[0]} == Z ]] || return 0
    local code=${fields[49]}
    if ((code & 127)); then echo "signal $((code & 127))"; else echo "status $((code >> 8))"; fi
  fi
}
ended() { [[ -n $(ending) ]]; }

if ! tmux_ new-session -d -s e2e -x 80 -y 25 -c "$station" "$velkora"; then
  echo "FAIL: tmux could not start the session"
  exit 1
fi
pid=$(tmux_ display -p -t e2e '#{pane_pid}')

if ! wait_for 10 pane_has "welcome to   VELKORA  V4.11"; then
  fail "the menu did not appear within 10 s"
  show_pane
  exit 1
fi

# The menu lines at their rows and columns, counted from 1.
mapfile -t rows < <(pane)
expect_at() {  # row col text
  local row=$1 col=$2 text=$3
  local line=${rows[row - 1]-}
  local found=${line:col - 1:${#text}}
  [[ $found == "$text" ]] || fail "row $row column $col: expected \"$text\", found \"$found\""
}
expect_at 13 22 "edit log <L>"
expect_at 15 18 "edit  skeds <Insert>"
expect_at 17 15 "m e t e o r  p e a k s <P>"
expect_at 19 10 "g  r  a  d  i  e  n  t  s .  .  .<G>"
expect_at 21 5 "C  W     M   S    t   r  a  n  s  m  i  t  <C>"
expect_at 23 2 "welcome to   VELKORA  V4.11"
for row in 1 2 3 4 5 6 7 8 9 10 11 12 14 16 18 20 22 24 25; do
  [[ -z ${rows[row - 1]// /} ]] || fail "row $row should be empty: \"${rows[row - 1]}\""
done
((failures == 0)) || show_pane

# The colour of the last line: follow the SGR sequences of the whole capture (tmux carries
# the attributes from line to line) up to the line's first character.
foreground_before() {  # text: prints "fg bold" in force where the text starts
  local coded prefix fg=default bold=0 seq params p sgr=$'\e\\[([0-9;]*)m'
  coded=$(pane -e)
  prefix=${coded%%"$1"*}
  [[ $prefix != "$coded" ]] || { echo "missing"; return; }
  while [[ $prefix =~ $sgr ]]; do
    seq=${BASH_REMATCH[0]}
    params=${BASH_REMATCH[1]}
    prefix=${prefix#*"$seq"}
    IFS=';' read -ra p <<<"${params:-0}"
    for ((i = 0; i < ${#p[@]}; i++)); do
      case ${p[i]} in
        0) fg=default bold=0 ;;
        1) bold=1 ;;
        22) bold=0 ;;
        3[0-7] | 9[0-7]) fg=${p[i]} ;;
        39) fg=default ;;
        38) fg="38;5;${p[i + 2]}"; i=$((i + 2)) ;;
        48) i=$((i + 2)) ;;
      esac
    done
  done
  echo "$fg $bold"
}
for text in "edit log <L>" "edit  skeds <Insert>" "m e t e o r  p e a k s <P>" \
  "g  r  a  d  i  e  n  t  s .  .  .<G>" "C  W     M   S    t   r  a  n  s  m  i  t  <C>"; do
  colour=$(foreground_before "$text")
  case $colour in
    "default 0" | "37 0" | "38;5;7 0") ;;  # light grey: the terminal's default or colour 7
    *) fail "the line \"$text\" is not light grey (foreground, bold: $colour)" ;;
  esac
done
colour=$(foreground_before "welcome to   VELKORA")
case $colour in
  "93 "* | "38;5;11 "* | "33 1") ;;  # bright yellow, or yellow in bold on 8 colours
  *) fail "the line \"welcome to   VELKORA  V4.11\" is not yellow (foreground, bold: $colour)" ;;
esac

# Q ends the program with the farewell line.
tmux_ send-keys -t e2e q
if ! wait_for 5 ended; then
  fail "velkora did not end within 5 s of Q"
else
  how=$(ending)
  [[ $how == "status 0" ]] || fail "velkora ended with $how"
fi
# tmux writes its note on the dead pane at the bottom, which can scroll the farewell line
# into the history: read that too.
farewell='^Q    ms soft terminated @ [0-2][0-9]:[0-5][0-9]:[0-5][0-9], bye\.\.\.$'
pane -S - | grep -qE "$farewell" || { fail "no farewell line"; show_pane; }

if ((failures > 0)); then
  echo "menu_in_tmux: $failures check(s) failed"
  exit 1
fi
echo "menu_in_tmux: the menu, its colours, Q and the farewell line are as they should be"
