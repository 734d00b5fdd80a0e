# Sourced by scripts/fuzz.sh and scripts/fuzz-campaign.sh: builds the fuzz targets and runs them.
bash scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_FUZZ=ON \
  -DKELVANE_STATIC=OFF -DCMAKE_CXX_COMPILER=clang++-19 1>&2
cmake --build build-fuzz -j2 --target fuzz_targets 1>&2
mkdir -p build-fuzz/logs build-fuzz/findings

# The targets named, or every target that has a seed corpus.
fuzz_targets() {
  if [ $# -gt 0 ]; then
    printf '%s\n' "$@"
  else
    ls tests/fuzz/corpus
  fi
}

# fuzz_run TARGET WORKDIR LOG [LIBFUZZER OPTION...]: one process on one core (no -jobs), new
# inputs into WORKDIR, the seeds only read. Memory stays bounded: 1 GiB resident at most and no
# single allocation over 256 MiB; one input may take 10 s of wall time (FUZZ_TIMEOUT: more for a
# campaign that shares the machine, where a starved or paused fuzzer would report a false hang).
fuzz_run() {
  local t=$1 work=$2 log=$3
  shift 3
  ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz_$t" -rss_limit_mb=1024 -malloc_limit_mb=256 -timeout="${FUZZ_TIMEOUT:-10}" \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-" "$@" \
    "$work" "tests/fuzz/corpus/$t" </dev/null >"$log" 2>&1
}

# The executions a run's log reports.
fuzz_execs() {
  grep -o 'stat::number_of_executed_units: *[0-9]*' "$1" | grep -o '[0-9]*$' | tail -n 1 || echo 0
}
