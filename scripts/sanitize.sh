#!/usr/bin/env bash
# Builds everything (workbench included) with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize and runs the whole test suite
# there, the workbench's tests offscreen. Any memory fault, leak or undefined
# behaviour fails the test that met it.
#
#   bash scripts/sanitize.sh            (niced; CMAKE_CXX_COMPILER_LAUNCHER=ccache is passed on)
#   bash scripts/sanitize.sh --thread   ThreadSanitizer instead, in build-tsan, without the
#                                       workbench (Qt's own libraries are not instrumented)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
if [[ "${1:-}" == "--thread" ]]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
    -DQUORVAN_SANITIZE_THREAD=ON -DQUORVAN_BUILD_GUI=OFF -DQUORVAN_BUILD_TESTS=ON -DQUORVAN_BUILD_BENCH=OFF
  nice -n 10 cmake --build build-tsan --parallel 2
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  nice -n 10 ctest --test-dir build-tsan --output-on-failure --parallel 2 --timeout 900
  exit
fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} \
  -DQUORVAN_SANITIZE=ON -DQUORVAN_BUILD_GUI=ON -DQUORVAN_BUILD_TESTS=ON -DQUORVAN_BUILD_BENCH=OFF
nice -n 10 cmake --build build-sanitize --parallel 2

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the system's libraries (fonts, Qt's platform plugin) are theirs.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
nice -n 10 ctest --test-dir build-sanitize --output-on-failure --parallel 2 --timeout 900
