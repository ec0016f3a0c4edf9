#!/usr/bin/env bash
# The built velkora with a capture device that cannot be opened: one line on standard error
# names it and says the receive periods are not recorded, and the program goes on exactly as
# it does without a capture device (here, without a terminal, to the display's own refusal).
#
# usage: failing_capture_line.sh path/to/velkora path/to/setup-par
set -uo pipefail

velkora=$(realpath "${1:?usage: failing_capture_line.sh velkora setup-par}")
setup_par=$(realpath "${2:?usage: failing_capture_line.sh velkora setup-par}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$setup_par" --output setup.par --locator JO22AB --call PA0XYZ --cw-id PA0XYZ --period 2.5 \
  --speed 1000 --id-speed 60 --display TEXT --log ON >/dev/null || { echo "FAIL: setup-par"; exit 1; }
mkdir -p A

run_with() {  # CAPTURE-SETTING: sets status and err
  printf 'display = terminal\ncom1 = none\ncom2 = none\ndrive_a = A\ncapture = %s\n' "$1" >velkora.conf
  SDL_AUDIODRIVER=dummy timeout 20 "$velkora" </dev/null >/dev/null 2>err
  status=$?
  err=$(cat err)
}

run_with none
base_status=$status base_err=$err
[[ $base_err != *capture* ]] || fail "capture = none said something: $base_err"

for setting in device:no-such-device "device:two words"; do
  run_with "$setting"
  [[ $status == "$base_status" ]] || fail "$setting: status $status, not $base_status as without capture"
  line=$(grep -c 'capture device' <<<"$err")
  [[ $line == 1 ]] || fail "$setting: $line lines name the capture device: $err"
  grep -q "^velkora: the capture device \"$setting\" cannot record: .*; the receive periods are not recorded$" <<<"$err" ||
    fail "$setting: the line does not name the setting and its outcome: $err"
  [[ $(grep -v 'capture device' <<<"$err") == "$base_err" ]] || fail "$setting: the program did not go on as without capture: $err"
done
[[ ! -e rx ]] || fail "a capture that failed made the recordings folder"
((failed == 0)) && echo "PASS: failing_capture_line"
exit $failed
