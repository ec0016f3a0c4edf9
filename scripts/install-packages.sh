#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, when missing.
# Usage: scripts/install-packages.sh build|demo|test
set -euo pipefail

build_packages=(g++ cmake ninja-build pkg-config libncurses-dev zlib1g-dev libsystemd-dev libsdl2-dev libhamlib-dev libfftw3-dev)
demo_packages=("${build_packages[@]}" nano)
# The window's test: a private X server, keys sent to the window, and the X library the
# screenshot checker closes the window with.
test_packages=("${build_packages[@]}" libgtest-dev tmux clang libclang-rt-14-dev xvfb xauth xdotool libx11-dev libhamlib-utils)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  demo) wanted=("${demo_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 build|demo|test" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
