#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests and the end-to-end
# test in tmux (CTest), then each fuzz target for a bounded time.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/install-packages.sh test
scripts/build.sh
ctest_log="$(mktemp)"
trap 'rm -f "$ctest_log"' EXIT
# A failing test does not stop the run here: the fuzz targets still run and the closing
# line counts both.
ctest_status=0
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600) | tee "$ctest_log" ||
  ctest_status=$?
ctest_failed="$(sed -n 's/.* \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$ctest_log" | tail -1)"
ctest_total="$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$ctest_log" | tail -1)"
# ctest that fails without its summary line (it could not start) counts as one failure.
if [ "$ctest_status" -ne 0 ] && [ "${ctest_failed:-0}" -eq 0 ]; then ctest_failed=1; fi

# The fuzz targets: clang with libFuzzer and the address and undefined-behaviour
# sanitizers. A crash, a hang or an escaped exception fails the run.
fuzz_seconds="${VELKORA_FUZZ_SECONDS:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELKORA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target fuzz_targets
shopt -s nullglob
pids=()
for target in build-fuzz/bin/*_fuzz; do
  name="$(basename "$target")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/${name%_fuzz}/seeds"
  [ -d "$seeds" ] || seeds=""
  echo "fuzzing $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" $seeds >"build-fuzz/$name.log" 2>&1 &
  pids+=("$!:$name")
done
fuzz_failed=0
for entry in "${pids[@]}"; do
  pid="${entry%%:*}"; name="${entry#*:}"
  if wait "$pid"; then
    echo "$name: $(grep -m1 'stat::number_of_executed_units' "build-fuzz/$name.log" || echo done)"
  else
    echo "$name FAILED:"; tail -40 "build-fuzz/$name.log"; fuzz_failed=$((fuzz_failed + 1))
  fi
done
# One closing line for the whole run: every CTest test and every fuzz target.
failed=$(( ${ctest_failed:-0} + fuzz_failed ))
echo "all: $(( ${ctest_total:-0} - ${ctest_failed:-0} + ${#pids[@]} - fuzz_failed )) passed, ${failed} failed"
[ "$failed" -eq 0 ]
