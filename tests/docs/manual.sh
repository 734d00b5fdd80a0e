#!/usr/bin/env bash
# The manual page renders without a single warning, names the package's version and describes
# every route and every setting of the sample configuration.
#   manual.sh PAGE VERSION SAMPLE_CONFIGURATION
set -euo pipefail
page="$1" version="$2" config="$3"
status=0
fail() {
  echo "manual: $*" >&2
  status=1
}

warnings="$(groff -ww -man -Tutf8 -z "$page" 2>&1)" || fail "groff failed"
[ -z "$warnings" ] || fail "groff -ww warns: $warnings"
warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)" || fail "man failed"
[ -z "$warnings" ] || fail "man --warnings warns: $warnings"

grep -q "^\.TH MORVATH-KELVANE 1 \"[^\"]*\" \"morvath-kelvane $version\"" "$page" ||
  fail "the title line does not name version $version"

# A route or a setting is described under a tagged paragraph of its own name.
described() { awk -v key="$1" 'prev == ".TP" && $0 == ".B " key { found = 1 } { prev = $0 }
  END { exit !found }' "$page"; }
for key in $(jq -r '.pluginPath | keys[]' "$config") $(jq -r 'keys[]' "$config"); do
  described "$key" || fail "no paragraph for $key"
done
exit $status
