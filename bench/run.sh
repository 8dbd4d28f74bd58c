#!/usr/bin/env bash
# Builds the benchmarks (Release) in build-bench and runs every bench_*
# program, printing its figures. Arguments are passed to each program.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORVAN_BUILD_GUI=ON -DQUORVAN_BUILD_TESTS=OFF -DQUORVAN_BUILD_BENCH=ON >/dev/null
cmake --build build-bench --target bench --parallel 2

# bench_workbench drives the real window: no display needed.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

status=0
for program in build-bench/bin/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
