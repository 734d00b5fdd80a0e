#!/usr/bin/env bash
# The manual page renders without a single warning, carries the version and the build date of
# the executable it was built with and describes every route and every setting of the sample
# configuration. The executable runs through the emulator, when one is given, for another
# architecture's build.
#   manual.sh PAGE EXECUTABLE SAMPLE_CONFIGURATION [EMULATOR...]
set -euo pipefail
page="$1" executable="$2" config="$3"
shift 3
metadata="$("$@" "$executable" Version)"
version="$(jq -r .product_version <<<"$metadata")"
date="$(jq -r .compiled_on <<<"$metadata")"
date="${date%%T*}"
status=0
fail() {
  echo "manual: $*" >&2
  status=1
}

warnings="$(groff -ww -man -Tutf8 -z "$page" 2>&1)" || fail "groff failed"
[ -z "$warnings" ] || fail "groff -ww warns: $warnings"
warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)" || fail "man failed"
[ -z "$warnings" ] || fail "man --warnings warns: $warnings"

title="$(grep '^\.TH ' "$page")"
[ "$title" = ".TH MORVATH-KELVANE 1 \"$date\" \"morvath-kelvane $version\" \"User Commands\"" ] ||
  fail "the title line does not name the build's date $date and version $version: $title"

# A route or a setting is described under a tagged paragraph of its own name.
described() { awk -v key="$1" 'prev == ".TP" && $0 == ".B " key { found = 1 } { prev = $0 }
  END { exit !found }' "$page"; }
for key in $(jq -r '.pluginPath | keys[]' "$config") $(jq -r 'keys[]' "$config"); do
  described "$key" || fail "no paragraph for $key"
done
exit $status
