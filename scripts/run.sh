#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
if [ -x build/bin/quorvan ]; then
  exec build/bin/quorvan
fi
exec build/bin/quorvanc tree examples/bank.idl
