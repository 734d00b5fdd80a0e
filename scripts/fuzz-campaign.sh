#!/usr/bin/env bash
# The long fuzzing campaign: each target for RUNS executions (default 10 million), one process
# on one core, one target after the other, growing its corpus in build-fuzz/campaign/<target>
# (kept between campaigns) from the seed corpus. MAX_SECONDS (optional) caps each target's time;
# FUZZ_TIMEOUT (seconds, default 10) is how long one input may take.
# Prints per target the executions done and its findings; fails when any target found one.
# Usage: scripts/fuzz-campaign.sh [RUNS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
source scripts/fuzz-build.sh

mapfile -t targets < <(fuzz_targets "$@")
found=0
for t in "${targets[@]}"; do
  work=build-fuzz/campaign/$t
  log=build-fuzz/logs/campaign-$t.log
  mkdir -p "$work"
  start=$(date +%s)
  status=ok
  fuzz_run "$t" "$work" "$log" -runs="$runs" ${MAX_SECONDS:+-max_total_time=$MAX_SECONDS} ||
    status=FINDING
  execs=$(fuzz_execs "$log")
  echo "campaign $t: $execs executions in $(($(date +%s) - start)) s, corpus $(ls "$work" | wc -l) inputs, commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown), $status"
  if [ "$status" != ok ]; then
    found=1
    grep -E '^==[0-9]+==ERROR|^SUMMARY|FUZZ CHECK FAILED|Test unit written' "$log" | head -n 5
  fi
done
exit $found
