#!/usr/bin/env bash
# Builds velkora and starts it on a demo station in the current terminal.
# The demo station folder (demo-station/ beside this repository's files) is made on the
# first run: a sample setup.par written by setup-par, and an MS_SKED with a few skeds.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-packages.sh" demo
"$here/scripts/build.sh"

station="${VELKORA_DEMO_STATION:-$here/demo-station}"
mkdir -p "$station" "$station/A"  # A: the folder that stands for drive A: (velkora.conf)
if [ ! -f "$station/setup.par" ]; then
  "$here/build/bin/setup-par" --output "$station/setup.par" \
    --locator JO22AB --call PA0XYZ --cw-id PA0XYZ --period 2.5 --speed 1000 \
    --id-speed 60 --display TEXT --log ON
fi
if [ ! -f "$station/MS_SKED" ]; then
  cp "$here/docs/demo/MS_SKED" "$station/MS_SKED"
fi
if [ ! -f "$station/velkora.conf" ]; then
  cp "$here/docs/demo/velkora.conf" "$station/velkora.conf"
fi
cd "$station"
exec "$here/build/bin/velkora"
