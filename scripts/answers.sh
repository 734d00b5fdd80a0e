#!/usr/bin/env bash
# Writes docs/answers.md again: every route's sample exchange, answered by the built plug-in on
# fixture data. Needs root: the samples lay fixture files over real paths in a private mount
# namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || bash scripts/build.sh
cmake --build build --target kelvane_answers 1>&2
build/tests/kelvane_answers docs/answers.md
