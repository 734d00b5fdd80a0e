#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config binutils python3
  libboost-dev nlohmann-json3-dev libre2-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  hyperfine jq time clang-format ccache
  clang-19 libclang-rt-19-dev llvm-19
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
