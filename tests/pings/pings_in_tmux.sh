#!/usr/bin/env bash
# End to end: pings in a real terminal on a simulated recording, as an operator uses it.
# The channel simulator writes a minute of strong underdense pings into a recording named
# by its UTC start; pings lists them (as many as --tsv prints, with their times of day),
# Down chooses the second, whose envelope is drawn in block characters, Enter plays it
# slowed down (SDL's dummy output: no sound card needed), T and 5 re-key it at 32 times,
# and q ends the program with status 0. Then the folder is followed: a recording renamed
# into it is listed.
#
# usage: pings_in_tmux.sh path/to/pings path/to/channel_sim   (exit 77: no tmux, skipped)
set -uo pipefail

pings=${1:?usage: pings_in_tmux.sh path/to/pings path/to/channel_sim}
sim=${2:?usage: pings_in_tmux.sh path/to/pings path/to/channel_sim}
[[ -x $pings && -x $sim ]] || { echo "FAIL: no programs at $pings and $sim"; exit 1; }
pings=$(realpath "$pings")
sim=$(realpath "$sim")
e2e=$(dirname "$(realpath "$0")")/../e2e
source "$e2e/pane_checks.sh"
skip_without_tmux
source "$e2e/tmux_station.sh" pings
export LANG=${LANG:-C.UTF-8}
export SDL_AUDIODRIVER=dummy

mkdir -p "$station/rx"
recording=rx/20261230_104500.wav
"$sim" --lpm 2000 --snr 12 --seconds 60 --pings-per-minute 8 --kind underdense --length 0.2-0.5 \
  --seed 3 --out "$station/$recording" --truth "$station/truth.tsv" >/dev/null ||
  { echo "FAIL: the simulator did not write the recording"; exit 1; }
(cd "$station" && "$pings" --tsv "$recording") >"$station/pings.tsv" || fail "--tsv failed"
count=$(wc -l <"$station/pings.tsv")
((count >= 3)) || fail "--tsv lists $count pings of a minute of strong ones"
second_text=$(sed -n 2p "$station/pings.tsv" | cut -f6)

expect_pane() {
  wait_for 10 pane_has "$1" "$3" || { fail "$2: \"$3\" is not shown"; show_pane "$1"; }
}
keys() { tmux_ send-keys -t "$@"; }
# The picture's rows (16 to 21) hold block characters.
envelope_drawn() { pane "$1" | sed -n 16,21p | grep -qE '█|▄'; }

run_in_pane list 80 25 "$pings" "$recording"
expect_pane list "the start" "MS PINGS   20261230_104500.wav"
expect_pane list "the status" " $count pings"
listed=$(pane list | sed -n 3,14p | grep -cE '^ 10:4[5-6]:[0-9]{2}\.[0-9]')
((listed == (count < 12 ? count : 12))) || { fail "$listed rows of pings on the screen, --tsv has $count"; show_pane list; }
keys list Down
expect_pane list "Down" "ping 2 of $count  20261230_104500.wav"
pane list | sed -n 4p | grep -qF -- "$second_text" || { fail "the second row is not the second ping \"$second_text\""; show_pane list; }
wait_for 5 envelope_drawn list || { fail "no envelope drawn"; show_pane list; }
keys list Enter
expect_pane list "Enter" "playing ping 2 8x slower"
keys list t 5 Enter
expect_pane list "T, 5, Enter" "playing ping 2 32x slower"
expect_pane list "T" "re-keyed as a clean tone of 700 Hz"
keys list q
wait_for 10 ended list || { fail "q did not end pings"; show_pane list; }
[[ $(status_of list) == 0 ]] || fail "q: status $(status_of list)"
wait_for 5 test -s "$station/list.stty" || true
modes_restored list || fail "after q echo or icanon is off"

# Following: the newest recording there at the start is read, a new one when it is renamed in.
run_in_pane follow 80 25 "$pings" --follow rx
expect_pane follow "the start" "20261230_104500.wav: $count pings"
cp "$station/$recording" "$station/rx/20261230_105000.wav.tmp-Ab12Cd"
mv "$station/rx/20261230_105000.wav.tmp-Ab12Cd" "$station/rx/20261230_105000.wav"
expect_pane follow "the next recording" "20261230_105000.wav: $count pings"
pane follow | sed -n 3,14p | grep -qE '^ 10:5[0-1]:' || { fail "the new recording's pings are not listed"; show_pane follow; }
expect_end follow TERM 143

finish pings_in_tmux "the list, the choice, the envelope, the playback and the followed folder"
