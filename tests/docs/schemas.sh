#!/usr/bin/env bash
# The published JSON Schemas are what the records' field lists give now.
# The generator runs through the emulator, when one is given, for another architecture's build.
#   schemas.sh GENERATOR PUBLISHED_DIRECTORY [EMULATOR...]
set -euo pipefail
generator="$1" published="$2"
shift 2
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
"$@" "$generator" "$fresh"
if ! diff -ru "$published" "$fresh"; then
  echo "docs/schema differs from the records: cmake --build build --target schemas" \
    "writes it again" >&2
  exit 1
fi
