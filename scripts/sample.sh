#!/usr/bin/env bash
# Sets everything up, builds, and answers one sample memory request, printing the HTTP answer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
printf 'GET /performance/memory HTTP/1.1\r\nHost: localhost\r\nX-Request-Id: sample-1\r\n\r\n' |
  build/morvath-kelvane config/performance_agent_plugin_cfg.json
