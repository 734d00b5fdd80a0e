#!/usr/bin/env bash
# Sets up what the executable needs, builds only it and the compressed manual page (so that the
# README's install and package commands find all they install), and answers one sample memory
# request, printing the HTTP answer. A build folder configured already (with its tests) is reused.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --executable
[ -f build/build.ninja ] ||
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_TESTS=OFF 1>&2
cmake --build build --target morvath-kelvane kelvane_compressed_docs 1>&2
printf 'GET /performance/memory HTTP/1.1\r\nHost: localhost\r\nX-Request-Id: sample-1\r\n\r\n' |
  build/morvath-kelvane config/performance_agent_plugin_cfg.json
