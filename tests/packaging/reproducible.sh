#!/usr/bin/env bash
# Two builds of the same sources with the same SOURCE_DATE_EPOCH, in two build directories,
# give byte-identical executables, build-id and embedded frame table included.
#   reproducible.sh SOURCE_DIRECTORY WORK_DIRECTORY
#
# Only the executable is built, and the two build directories are kept in WORK_DIRECTORY, so a
# later run compiles only what changed. Neither build may be handed the other's objects by the
# compiler cache, or a difference would hide: without a base directory the cache keys hold each
# directory's own absolute paths, and the working directory is hashed too.
set -euo pipefail
source="$1" work="$2"
export SOURCE_DATE_EPOCH=1765262434 CCACHE_BASEDIR= CCACHE_HASHDIR=true
mkdir -p "$work"
for side in a b; do
  { cmake -S "$source" -B "$work/$side" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVANE_TESTS=OFF -DKELVANE_COMMIT_SHA= &&
    cmake --build "$work/$side" --target morvath-kelvane -j2; } >"$work/$side.log" 2>&1 || {
    cat "$work/$side.log" >&2
    exit 1
  }
done
a="$work/a/morvath-kelvane" b="$work/b/morvath-kelvane"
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
