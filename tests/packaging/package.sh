#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks it with lintian, unpacks it into a
# temporary root and answers requests with the unpacked executable.
#   package.sh BUILD_DIRECTORY SOURCE_DIRECTORY VERSION STATIC(ON|OFF) COMMIT_FLAG
set -euo pipefail
build="$1" source="$2" version="$3" static="$4" commit_flag="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "package: $*" >&2
  status=1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$work"/out/*.deb)
[ ${#debs[@]} = 1 ] || { fail "cpack made ${#debs[@]} packages"; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

# lintian's findings stay in the test's output; an error fails the test.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morvath-kelvane ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture is $(field Architecture)"
[ -n "$(field Description)" ] || fail "no Description"
if [ "$static" = ON ]; then
  [ -z "$(field Depends)" ] || fail "a static executable depends on $(field Depends)"
else
  [[ "$(field Depends)" == *libc6* ]] || fail "a dynamic executable without libc6 in Depends"
fi
recommends="$(field Recommends)"
for package in procps util-linux coreutils net-tools iproute2 smartmontools lm-sensors bash; do
  [[ ", $recommends," == *", $package"[,\ ]* ]] || fail "Recommends lacks $package"
done
# Every program the routes run that this machine has comes from a recommended package.
for program in ps free uptime lsblk last df cat date wc ifconfig ss smartctl sensors bash grep awk; do
  path="$(command -v "$program")" || continue
  path="$(readlink -f "$path")"
  owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)" || continue
  owner="${owner%%:*}"
  [[ ", $recommends," == *[\ \|]"$owner"[,\ ]* ]] || fail "$program comes from $owner, not recommended"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin/morvath-kelvane"
doc="$root/usr/share/doc/morvath-kelvane"
[ -x "$bin" ] || { fail "no executable at /usr/bin/morvath-kelvane"; exit 1; }
sections="$(readelf -S -W "$bin")"
[[ "$sections" != *.debug_info* ]] || fail "the executable is not stripped"
[[ "$sections" == *.kelvane.frames* ]] || fail "stripping took the frame table away"
for file in "$doc/copyright" "$doc/changelog.gz" "$doc/README.md" "$doc/answers.md" \
  "$doc/examples/performance_agent_plugin_cfg.json" "$root/usr/share/man/man1/morvath-kelvane.1.gz"; do
  [ -f "$file" ] || fail "no ${file#"$root"}"
done
diff -r "$source/docs/schema" "$doc/schema" >/dev/null || fail "the schemas are not docs/schema"
warnings="$(MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/morvath-kelvane.1.gz" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "the installed manual page warns: $warnings"

# The version and revision the executable was stamped with.
version_json="$("$bin" Version)"
[ "$(jq -r .product_version <<<"$version_json")" = "$version" ] ||
  fail "the executable's version is not the package's: $version_json"
expected_sha="$commit_flag"
if [ -z "$expected_sha" ] &&
  [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]; then
  expected_sha="$(git -C "$source" rev-parse HEAD)"
fi
[ "$(jq -r .build_sha <<<"$version_json")" = "$expected_sha" ] ||
  fail "build_sha is not \"$expected_sha\": $version_json"

# A data answer and an error answer whose stack resolves to source lines.
ask() { printf 'GET %s HTTP/1.1\r\nX-Request-Id: pkg\r\n\r\n' "$1" |
  "$bin" "$doc/examples/performance_agent_plugin_cfg.json" 2>"$work/log"; }
answer="$(ask /performance/memory)"
[[ "$answer" == "HTTP/1.1 200 OK"$'\r\n'* ]] || fail "memory answer: $answer"
jq -e '.name == "memory" and .physicalTotalBytes > 0' <<<"${answer#*$'\r\n\r\n'}" >/dev/null ||
  fail "memory body: $answer"
answer="$(ask /performance/processor/abc)"
[[ "$answer" == "HTTP/1.1 500 Internal Server Error"$'\r\n'* ]] || fail "error answer: $answer"
[[ "$answer" == *$'\n\tsrc/routes/'*.cpp:[0-9]* ]] || fail "the error's stack has no source lines: $answer"
exit $status
