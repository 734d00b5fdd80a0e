#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds and runs every test. With CI=true (or
# KELVANE_SANITIZE=1) the suite runs a second time on an address- and undefined-behaviour-
# sanitized build, the end-to-end runs of the binary included. With CI=true (or KELVANE_ARM64=1)
# it runs a third time on an arm64 cross build, under qemu. With CI=true (or
# KELVANE_FUZZ_SECONDS set) every fuzz target then runs for that many seconds (30) from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Layout and layering first: they take a second and fail with a precise message.
find src tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format --dry-run -Werror
bash scripts/check-layers.sh
bash scripts/build.sh -DKELVANE_WERROR=ON
# The README's first command prints exactly one HTTP answer on standard output and nothing else.
sample="$(bash scripts/sample.sh 2>/dev/null)"
if [ "$(grep -c '^HTTP/' <<<"$sample")" != 1 ] || [[ "$sample" != "HTTP/1.1 200 OK"$'\r\n'* ]] ||
  ! jq -e '.name == "memory"' <<<"${sample#*$'\r\n\r\n'}" >/dev/null; then
  printf 'test: scripts/sample.sh printed more or less than one answer:\n%s\n' "$sample" >&2
  exit 1
fi
# A failing stage must not hide the stages after it: each runs, and the script fails at the end
# naming every stage that failed.
failed=()
ctest --test-dir build --output-on-failure -j2 </dev/null || failed+=("ctest (build)")

if [ "${KELVANE_SANITIZE:-}" = 1 ] || [ "${CI:-}" = true ]; then
  if cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_STATIC=OFF -DKELVANE_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1" 1>&2 &&
    cmake --build build-sanitize 1>&2; then
    # The package and the reproducible build are those of the plain build.
    ctest --test-dir build-sanitize --output-on-failure -j2 -LE packaging </dev/null ||
      failed+=("ctest (build-sanitize)")
  else
    failed+=("sanitized build")
  fi
fi

# arm64: the same build cross-compiled (cmake/toolchains/aarch64-linux-gnu.cmake), and the whole
# suite, packages included, run through qemu's user-mode emulator.
if [ "${KELVANE_ARM64:-}" = 1 ] || [ "${CI:-}" = true ]; then
  if cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_TESTS=ON \
    -DKELVANE_WERROR=ON --toolchain cmake/toolchains/aarch64-linux-gnu.cmake 1>&2 &&
    cmake --build build-arm64 1>&2; then
    ctest --test-dir build-arm64 --output-on-failure -j2 </dev/null || failed+=("ctest (build-arm64)")
    # ctest lists the skipped tests by name; their reasons, counted, are in its log.
    echo "arm64: reasons of the tests skipped under the emulator:"
    grep -h "^under the emulator" build-arm64/Testing/Temporary/LastTest.log | sort | uniq -c || true
  else
    failed+=("arm64 build")
  fi
fi

if [ -n "${KELVANE_FUZZ_SECONDS:-}" ] || [ "${CI:-}" = true ]; then
  bash scripts/fuzz.sh "${KELVANE_FUZZ_SECONDS:-30}" || failed+=("fuzz")
fi

if [ ${#failed[@]} -gt 0 ]; then
  printf 'test: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
