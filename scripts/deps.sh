#!/usr/bin/env bash
# Installs the Debian packages that QUORVAN needs to build, test and run,
# skipping those already installed. Needs root (or sudo).
# With the argument "windows": also what scripts/windows-test.sh needs.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkgconf
  libgtest-dev            # unit tests of the core
  libcli11-dev            # quorvanc's argument parsing
  nlohmann-json3-dev      # quorvanc dump
  qt6-base-dev            # the workbench (Widgets) and its tests (Qt Test)
  libqscintilla2-qt6-dev  # the workbench's editors: bytes, line numbers, IDL and Pascal highlighting
  fp-compiler             # compile check of the generated Pascal
  omniidl                 # an independent IDL compiler: the Update test checks that it accepts the rewrite
  make                    # the Makefile fragment's test
  dpkg-dev file           # cpack -G DEB: dpkg-shlibdeps finds the libraries of the ELF files
  lintian                 # the package's check
  qt6-qpa-plugins         # the workbench's platform plugin, a run-time need of the package
)
# scripts/corpus.sh (run by hand, not in CI) asks with --corpus; omniidl,
# the CORBA IDL compiler it checks against, is in the list above already.
# bench/run.sh (run by hand) asks for these with --bench:
if [ "${1:-}" = "--bench" ]; then
  packages+=(python3-jinja2)  # the Jinja2 pipeline that bench_generate compares the engine with
fi
# scripts/fuzz.sh (run by hand) asks for these with --fuzz:
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)  # libFuzzer with ASan/UBSan (the normal build is GCC)
fi
# scripts/windows-test.sh (run by hand) asks for these with "windows":
if [ "${1:-}" = windows ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix  # cross compiler for 64-bit Windows (POSIX threads for std::thread, GoogleTest)
    wine64                      # runs the Windows test programs and quorvanc.exe
    googletest                  # GoogleTest sources, built for the Windows target
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
