#!/usr/bin/env bash
# The long fuzzing campaign: each target for SECONDS (default 600), one process on one core, one
# target after the other, growing a scratch corpus from the committed one. At the end the inputs
# that add coverage are merged into tests/fuzz/corpus/<target> (libFuzzer's -merge=1, smallest
# first, at most CORPUS_FILES files and CORPUS_BYTES bytes per target in all), so that the next
# campaign starts where this one stopped: commit the result. FUZZ_TIMEOUT (seconds, default 10)
# is how long one input may take.
# Prints per target the executions and the coverage (libFuzzer's cov and ft) at the start and at
# the end; fails when any target found something.
# Usage: scripts/fuzz-campaign.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
max_files=${CORPUS_FILES:-300}
max_bytes=${CORPUS_BYTES:-1048576}
source scripts/fuzz-build.sh

# "cov ft" of the first and of the last coverage line of a log.
coverage_at() {
  local which=$1 log=$2
  grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | "$which" -n 1 |
    sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/' || true
}

# Adds to the committed corpus the campaign's inputs that bring new coverage, smallest first,
# within the caps.
merge_corpus() {
  local t=$1 work=$2 seeds=tests/fuzz/corpus/$1
  local merged
  merged=$(mktemp -d)
  cp -a "$seeds/." "$merged/"
  # The first folder is the output, and what it holds already counts as covered.
  "build-fuzz/fuzz_$t" -merge=1 -rss_limit_mb=1024 -malloc_limit_mb=256 \
    -timeout="${FUZZ_TIMEOUT:-10}" "$merged" "$work" </dev/null >"build-fuzz/logs/merge-$t.log" 2>&1 ||
    return 1
  local files bytes
  files=$(find "$seeds" -type f | wc -l)
  bytes=$(find "$seeds" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
  while read -r size name; do
    [ -e "$seeds/$name" ] && continue
    [ $((files + 1)) -le "$max_files" ] && [ $((bytes + size)) -le "$max_bytes" ] || break
    cp "$merged/$name" "$seeds/$name"
    files=$((files + 1))
    bytes=$((bytes + size))
  done < <(find "$merged" -type f -printf '%s %f\n' | sort -n)
  rm -rf "$merged"
  echo "$files"
}

mapfile -t targets < <(fuzz_targets "$@")
found=0
for t in "${targets[@]}"; do
  work=build-fuzz/campaign/$t
  log=build-fuzz/logs/campaign-$t.log
  mkdir -p "$work"
  status=ok
  fuzz_run "$t" "$work" "$log" -max_total_time="$seconds" || status=FINDING
  read -r cov0 ft0 <<<"$(coverage_at head "$log")"
  read -r cov1 ft1 <<<"$(coverage_at tail "$log")"
  kept=$(ls "tests/fuzz/corpus/$t" | wc -l)
  if [ "$status" = ok ]; then kept=$(merge_corpus "$t" "$work") || status="MERGE FAILED"; fi
  echo "campaign $t: $(fuzz_execs "$log") executions in $seconds s, cov ${cov0:-?} -> ${cov1:-?}, ft ${ft0:-?} -> ${ft1:-?}, committed corpus $kept inputs, commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown), $status"
  if [ "$status" != ok ]; then
    found=1
    grep -E '^==[0-9]+==ERROR|^SUMMARY|FUZZ CHECK FAILED|Test unit written' "$log" | head -n 5
  fi
done
exit $found
