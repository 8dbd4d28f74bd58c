#!/usr/bin/env bash
# Installs the Debian packages that QUORVAN needs to build, test and run,
# skipping those already installed. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkgconf
  libgtest-dev            # unit tests of the core
  libcli11-dev            # quorvanc's argument parsing
  nlohmann-json3-dev      # quorvanc dump
  qt6-base-dev            # the workbench (Widgets) and its tests (Qt Test)
  libqscintilla2-qt6-dev  # the workbench's editors: bytes, line numbers, IDL and Pascal highlighting
  fp-compiler             # compile check of the generated Pascal
  make                    # the Makefile fragment's test
  dpkg-dev file           # cpack -G DEB: dpkg-shlibdeps finds the libraries of the ELF files
  lintian                 # the package's check
  qt6-qpa-plugins         # the workbench's platform plugin, a run-time need of the package
)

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
