# Sourced by the end-to-end scripts after tmux_station.sh: a program run in a tmux pane of
# its own, through sh, which afterwards records in the station folder how the program ended
# (NAME.status, its $?) and the terminal's modes as it left them (NAME.stty, `stty -a`).
# Every wait is bounded.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run_in_pane NAME WIDTH HEIGHT PROGRAM ARGS...
run_in_pane() {
  local name=$1 width=$2 height=$3
  shift 3
  rm -f "$station/$name.status" "$station/$name.stty"
  # No core files of the signals the tests send; the pane stays so its screen can be read.
  tmux_ new-session -d -s "$name" -x "$width" -y "$height" -c "$station" \
    sh -c 'ulimit -c 0; "$@"; echo $? > "$0.status"; stty -a > "$0.stty"; exec sleep 600' \
    "$station/$name" "$@"
}
pane() { tmux_ capture-pane -p -t "$1"; }
show_pane() { echo "--- the pane $1:"; pane "$1" | cat -n; echo "---"; }
pane_has() { pane "$1" | grep -qF -- "$2"; }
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
ended() { [[ -s $station/$1.status ]]; }
status_of() { cat "$station/$1.status"; }
# The pid of the program in the pane (the only child of its sh while it runs).
program_pid() { pgrep -P "$(tmux_ display -p -t "$1" '#{pane_pid}')" | head -1; }
# Echo and canonical input are on again: the shell's terminal is usable.
modes_restored() {
  local modes
  modes=$(cat "$station/$1.stty" 2>/dev/null) || return 1
  grep -qE '(^|[ ;])echo( |;|$)' <<<"$modes" && grep -qE '(^|[ ;])icanon( |;|$)' <<<"$modes"
}
# Ends the program in pane NAME with the signal and checks how it ended: expect_end NAME
# SIGNAL STATUS.
expect_end() {
  local name=$1 sig=$2 status=$3 pid
  pid=$(program_pid "$name")
  [[ -n $pid ]] || { fail "$name: no program running"; return; }
  kill "-$sig" "$pid"
  if ! wait_for 10 ended "$name"; then
    fail "$name: did not end within 10 s of SIG$sig"
    show_pane "$name"
    return
  fi
  [[ $(status_of "$name") == "$status" ]] || fail "$name: SIG$sig gave status $(status_of "$name"), not $status"
  wait_for 5 test -s "$station/$name.stty" || true
  modes_restored "$name" || fail "$name: after SIG$sig echo or icanon is off: $(cat "$station/$name.stty" 2>/dev/null | head -5)"
}
skip_without_tmux() { command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }; }
finish() {
  if ((failures > 0)); then
    echo "$1: $failures check(s) failed"
    exit 1
  fi
  echo "$1: $2"
}
