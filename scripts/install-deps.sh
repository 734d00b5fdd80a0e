#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the package, the documentation and the
# benchmarks need. Idempotent: apt-get runs only when something is missing. The package
# manager's output goes to standard error, so that standard output stays the caller's.
# With --executable, only what building the executable needs (the sample's first minutes).
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config binutils python3 git ccache lld
  libboost-dev nlohmann-json3-dev libre2-dev zlib1g-dev
)
[ "${1:-}" = --executable ] || packages+=(
  libgtest-dev libgmock-dev libbenchmark-dev
  hyperfine jq time clang-format dpkg-dev
  clang-19 libclang-rt-19-dev llvm-19
  # the Debian package and its checks, the manual page, the answers' schemas, the plots
  lintian groff-base man-db python3-jsonschema gnuplot-nox
  # the function order's profiles and their check (scripts/function-order.sh)
  valgrind
  # the system calls a configuration merge makes (tests/e2e/configurationBounds_test.cpp)
  strace
  # the real tools the end-to-end tests run under other locales, and those locales' sources
  procps util-linux lm-sensors locales
  # a minimal system's applets, which the end-to-end tests put in place of the usual tools
  busybox
  # the RPM package and its checks
  rpm rpmlint cpio
  # the arm64 build (cmake/toolchains/aarch64-linux-gnu.cmake) and its tests under qemu
  crossbuild-essential-arm64 qemu-user-static libboost-dev:arm64 libre2-dev:arm64
  zlib1g-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >&2
fi
# The locales the end-to-end tests start the plug-in under (`locale -a` spells them normalised).
if [ "${1:-}" != --executable ]; then
  for wanted in de_DE:UTF-8:de_DE.utf8 fr_FR:UTF-8:fr_FR.utf8 fr_FR:ISO-8859-1:fr_FR.iso88591; do
    IFS=: read -r source charset listed <<<"$wanted"
    locale -a 2>/dev/null | grep -qx "$listed" ||
      localedef -i "$source" -f "$charset" "$source.$charset" >&2
  done
fi
