#!/usr/bin/env bash
# Cross-builds the core, quorvanc and the core's GoogleTest suites for 64-bit
# Windows with Debian's mingw-w64, runs the suites under Wine, and checks that
# quorvanc.exe generates every example byte for byte as the Linux build does.
# Installs what it needs (scripts/deps.sh windows). Work goes to build-windows/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
start=$SECONDS

bash scripts/deps.sh windows

work="$root/build-windows"
prefix="$work/deps"       # GoogleTest built for Windows, CLI11 and nlohmann-json headers
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$work"

# GoogleTest from Debian's sources, built once for the target.
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >/dev/null
  cmake --build "$work/googletest" --parallel "$(nproc)"
  cmake --install "$work/googletest" >/dev/null
fi
# The header-only libraries with their CMake packages (which find their
# headers relative to themselves), so that no host include path leaks in.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/CLI /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQUORVAN_WINDOWS_PREFIX="$prefix" -DQUORVAN_BUILD_GUI=OFF -DQUORVAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$work/build" --parallel "$(nproc)"

# The Linux quorvanc to compare with: the normal build's when there is one.
linux="$root/build/bin/quorvanc"
if [ ! -x "$linux" ]; then
  cmake -S . -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVAN_BUILD_GUI=OFF \
    -DQUORVAN_BUILD_TESTS=OFF -DQUORVAN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$work/linux" --parallel "$(nproc)" --target quorvanc quorvan_data
  linux="$work/linux/bin/quorvanc"
fi

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The caching differential test with fewer random cases than on Linux (2000):
# Wine runs it about ten times slower.
export QUORVAN_DIFF_CASES="${QUORVAN_DIFF_CASES:-200}"
"$wine" wineboot --init >/dev/null 2>&1 || true
bin="$work/build/bin"

failed=0
echo "== GoogleTest suites under Wine"
for test in "$bin"/*_test*.exe; do
  name="$(basename "$test")"
  if (cd "$bin" && "$wine" "$test" --gtest_brief=1 >"$work/$name.log" 2>&1); then
    echo "passed: $name ($(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$work/$name.log" | head -1))"
  else
    echo "FAILED: $name"; tail -n 40 "$work/$name.log"; failed=1
  fi
done

echo "== quorvanc generate on every example, Windows against Linux"
for idl in examples/*.idl; do
  name="$(basename "$idl" .idl)"
  rm -rf "$work/out/$name" && mkdir -p "$work/out/$name/linux" "$work/out/$name/windows"
  "$linux" generate "$idl" --dir "$work/out/$name/linux" >/dev/null
  "$wine" "$bin/quorvanc.exe" generate "$idl" --dir "$work/out/$name/windows" >/dev/null
  "$linux" update "$idl" --output "$work/out/$name/linux/update.idl"
  "$wine" "$bin/quorvanc.exe" update "$idl" --output "$work/out/$name/windows/update.idl"
  if diff -r "$work/out/$name/linux" "$work/out/$name/windows" >/dev/null &&
     [ "$(ls "$work/out/$name/windows" | wc -l)" -eq 3 ]; then
    echo "same bytes: $name ($(ls "$work/out/$name/windows" | tr '\n' ' '))"
  else
    echo "DIFFERENT: $name"; diff -r "$work/out/$name/linux" "$work/out/$name/windows" | head -20; failed=1
  fi
done

echo "== $((SECONDS - start)) s in all"
exit $failed
