#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ and runs each for SECONDS (default 30) from its
# seed corpus (tests/fuzz/corpus/<target>, only read: what a run finds goes to a scratch copy).
# Fails when any target reports a crash, a leak, a time-out, a memory overrun or a failed check;
# the input that did it lands in build-fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
source scripts/fuzz-build.sh

mapfile -t targets < <(fuzz_targets "$@")
failed=()
for t in "${targets[@]}"; do
  scratch=$(mktemp -d)
  log=build-fuzz/logs/$t.log
  if fuzz_run "$t" "$scratch" "$log" -max_total_time="$seconds"; then
    echo "fuzz $t: $(fuzz_execs "$log") executions in ${seconds} s, no finding"
  else
    failed+=("$t")
    echo "fuzz $t: FAILED after $(fuzz_execs "$log") executions; the end of its log:"
    tail -n 60 "$log"
  fi
  rm -rf "$scratch"
done
echo "fuzz targets: $((${#targets[@]} - ${#failed[@]})) clean, ${#failed[@]} failing ${failed[*]:-}"
[ ${#failed[@]} -eq 0 ]
