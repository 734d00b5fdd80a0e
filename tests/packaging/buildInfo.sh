#!/usr/bin/env bash
# The build metadata header: the source revision is the flag's when one is given, otherwise the
# HEAD commit of the checkout whose root the sources are, and nothing for sources that merely lie
# inside another checkout.
#   buildInfo.sh SOURCE_DIRECTORY
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

stamped() { # SOURCE_DIR [FLAG]: the revision the header carries
  cmake -DSOURCE_DIR="$1" -DOUTPUT="$work/buildInfo.h" "-DKELVANE_BUILD_DATE=x" \
    "-DKELVANE_COMMIT_SHA=${2:-}" "-DGIT=$(command -v git)" -P "$source/cmake/buildInfo.cmake"
  sed -n 's/.*kBuildCommitSHA = "\(.*\)";/\1/p' "$work/buildInfo.h"
}
expect() { # WHAT GOT WANTED
  [ "$2" = "$3" ] || { echo "buildInfo: $1: \"$2\", expected \"$3\"" >&2; status=1; }
}

# A checkout of its own, with one commit, holding another one's sources in a subdirectory.
tree="$work/checkout"
mkdir -p "$tree/src/app" "$tree/inner/src/app"
for dir in "$tree" "$tree/inner"; do
  cp "$source/src/app/metadata.json" "$source/src/app/buildInfo.h.in" "$dir/src/app/"
done
git -C "$tree" init -q
git -C "$tree" -c user.name=t -c user.email=t@t add -A
git -C "$tree" -c user.name=t -c user.email=t@t commit -qm sources
head="$(git -C "$tree" rev-parse HEAD)"

expect "checkout" "$(stamped "$tree")" "$head"
expect "flag over checkout" "$(stamped "$tree" 0123abc)" "0123abc"
expect "sources inside another checkout" "$(stamped "$tree/inner")" ""
expect "flag outside a checkout" "$(stamped "$tree/inner" 0123abc)" "0123abc"
grep -q '"ProductVersion": "' "$work/buildInfo.h" || { echo "buildInfo: no metadata document" >&2; status=1; }
exit $status
