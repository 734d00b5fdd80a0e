#!/usr/bin/env bash
# The published JSON Schemas are what the records' field lists give now, and every property in
# them says what it holds. The generator runs through the emulator, when one is given, for
# another architecture's build.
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
# A property whose description is missing or empty, by file and path.
undescribed="$(cd "$published" && jq -r '
  paths(objects) as $p | select($p[-1] == "properties") | getpath($p) | to_entries[] |
  select((.value.description // "") == "") | .key' -- *.json)"
if [ -n "$undescribed" ]; then
  echo "properties without a description:" $undescribed >&2
  exit 1
fi
