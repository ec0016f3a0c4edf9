#!/usr/bin/env bash
# Configures and builds the programs and the tests into build/ (executables in build/bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORA_WERROR=ON >/dev/null
cmake --build build --parallel "$(nproc)"
