#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2 </dev/null
