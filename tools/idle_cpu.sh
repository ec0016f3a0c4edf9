#!/usr/bin/env bash
# Measures how much of one core velkora uses while its menu waits for a key: starts
# build/bin/velkora in a private tmux session on a scratch station, waits for the menu,
# samples the process's CPU time from /proc/PID/stat over a span of seconds and prints the
# share. The goal is under 2 %.
#
# usage: tools/idle_cpu.sh [path/to/velkora] [seconds]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
velkora=${1:-$here/build/bin/velkora}
seconds=${2:-10}
[[ -x $velkora ]] || { echo "idle_cpu: no velkora at $velkora (build it first)" >&2; exit 1; }
velkora=$(realpath "$velkora")  # tmux starts it in the station folder
command -v tmux >/dev/null || { echo "idle_cpu: tmux is not installed" >&2; exit 1; }

source "$here/tests/e2e/tmux_station.sh" idle

tmux_ new-session -d -s idle -x 80 -y 25 -c "$station" "$velkora"
for _ in $(seq 100); do
  tmux_ capture-pane -p -t idle 2>/dev/null | grep -q 'welcome to   VELKORA' && break
  sleep 0.1
done
tmux_ capture-pane -p -t idle | grep -q 'welcome to   VELKORA' || { echo "idle_cpu: the menu did not appear" >&2; exit 1; }
pid=$(tmux_ display -p -t idle '#{pane_pid}')

ticks() {  # utime + stime of the process, in clock ticks (fields 14 and 15)
  local stat
  stat=$(<"/proc/$pid/stat")
  stat=${stat##*) }  # the command name may hold blanks; the fields after it do not
  read -ra f <<<"$stat"
  echo $((f[11] + f[12]))
}

hz=$(getconf CLK_TCK)
sleep 1  # let the start-up settle
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { share = 100 * t / hz / (e - s); printf "velkora idle on the menu: %.2f %% of one core over %.1f s (goal: under 2 %%)\n", share, e - s }'
