#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info, so stack frames resolve).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_TESTS=ON "$@" 1>&2
cmake --build build 1>&2
