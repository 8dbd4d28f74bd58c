#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz and runs
# each for the given time, one after another or all at once.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 s, every target)
#   QUORVAN_FUZZ_PARALLEL=1   run the targets at once, each niced
#   QUORVAN_FUZZ_ARGS="..."   more libFuzzer options (e.g. -max_len=8192)
#
# Corpora grow in build-fuzz/corpus/<target> (seeded from examples/ and
# tests/data/), findings land in build-fuzz/findings/<target>/, and each run's
# log in build-fuzz/logs/<target>.log; the last lines give runs and coverage.
# Any finding ends the run of its target, except for the template engine,
# which runs in fork mode: a template can ask for exponential work (macros
# that call the next twice), so a timeout or an out-of-memory input is kept
# as a finding there and the run goes on; a crash still ends it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(classic_reader full_reader templates editortext)

bash scripts/deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
  -DQUORVAN_FUZZ=ON -DQUORVAN_BUILD_GUI=OFF -DQUORVAN_BUILD_TESTS=OFF -DQUORVAN_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel 2 --target "${targets[@]/#/fuzz_}"

# Every target but the template engine reads IDL or generated text;
# the dictionary helps the mutations find the words that steer the code.
dictionary() {
  case $1 in
    classic_reader | full_reader) echo "$PWD/tests/fuzz/idl.dict" ;;
    templates) echo "$PWD/tests/fuzz/templates.dict" ;;
  esac
}

run_one() {
  local target=$1 corpus=build-fuzz/corpus/$1 findings=build-fuzz/findings/$1
  mkdir -p "$corpus" "$findings" build-fuzz/logs build-fuzz/work/$target
  # The seeds: the files that CMake listed for the target.
  while IFS= read -r seed; do
    [ -n "$seed" ] && cp -n "$seed" "$corpus/seed-$(basename "$(dirname "$seed")")-$(basename "$seed")"
  done <"build-fuzz/fuzz-seeds/fuzz_$target.txt"
  local dict mode=()
  dict=$(dictionary "$target")
  [ "$target" = templates ] && mode=(-fork=1 -ignore_crashes=0 -ignore_timeouts=1 -ignore_ooms=1)
  # Run from an empty directory, so that relative includes find nothing of ours.
  (cd "build-fuzz/work/$target" &&
    nice -n 10 "../../bin/fuzz_$target" "../../corpus/$target" \
      "${mode[@]}" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len=4096 -max_total_time="$seconds" \
      -artifact_prefix="../../findings/$target/" \
      ${dict:+-dict="$dict"} ${QUORVAN_FUZZ_ARGS:-} \
      >"../../logs/$target.log" 2>&1) || echo "fuzz_$target: stopped with a finding, see build-fuzz/logs/$target.log"
  echo "== fuzz_$target ($seconds s)"
  grep -E '^#[0-9]+|^stat::number_of_executed_units' "build-fuzz/logs/$target.log" | tail -n 2 || true
  ls "$findings"
}

if [ "${QUORVAN_FUZZ_PARALLEL:-0}" = 1 ]; then
  for target in "${targets[@]}"; do run_one "$target" & done
  wait
else
  for target in "${targets[@]}"; do run_one "$target"; done
fi
