#!/usr/bin/env bash
# A second build of the same sources, in another build directory, with the same options and the
# same SOURCE_DATE_EPOCH, gives an executable byte-identical to the first one's (build-id and
# embedded frame table included).
#   reproducible.sh SOURCE_DIRECTORY BUILD_DIRECTORY WORK_DIRECTORY
#
# The first build is BUILD_DIRECTORY's own, already built. The second one compiles every source
# for real: the compiler cache is off for it, so an object the cache kept from an earlier compile
# cannot hide a difference. Its build directory stays in WORK_DIRECTORY, so a later run compiles
# only what changed.
set -euo pipefail
source="$1" build="$2" work="$3"
a="$build/morvath-kelvane"
[ -x "$a" ] || { echo "reproducible: $a is not built" >&2; exit 1; }

# The first build's options (its toolchain file too, for another architecture's build) and its
# stamped date, which becomes the second one's epoch.
mapfile -t options < <(grep -E '^(KELVANE_[A-Z_]*|CMAKE_BUILD_TYPE|CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS|CMAKE_TOOLCHAIN_FILE):' \
  "$build/CMakeCache.txt" | sed 's/^/-D/')
date="$(sed -n 's/.*kBuildDate = "\(.*\)";/\1/p' "$build/generated/buildInfo.h")"
export SOURCE_DATE_EPOCH="$(date -u -d "$date" +%s)" CCACHE_DISABLE=1

mkdir -p "$work"
{ cmake -S "$source" -B "$work/b" -G Ninja "${options[@]}" &&
  cmake --build "$work/b" --target morvath-kelvane -j2; } >"$work/b.log" 2>&1 || {
  cat "$work/b.log" >&2
  exit 1
}
b="$work/b/morvath-kelvane"
if cmp "$a" "$b"; then
  echo "reproducible: identical, $(stat -c %s "$a") bytes"
  exit 0
fi
# Where they differ, section by section.
for section in $(readelf -S -W "$a" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'); do
  objcopy -O binary --only-section="$section" "$a" "$work/a.section" 2>/dev/null || continue
  objcopy -O binary --only-section="$section" "$b" "$work/b.section" 2>/dev/null || continue
  cmp -s "$work/a.section" "$work/b.section" || echo "reproducible: section $section differs" >&2
done
exit 1
