#!/usr/bin/env bash
# Builds the Debian and the RPM package from a built tree, checks them with lintian and rpmlint,
# unpacks each into a temporary root and answers requests with the unpacked executable (through
# the emulator, when one is given, for another architecture's).
#   package.sh BUILD_DIRECTORY SOURCE_DIRECTORY VERSION STATIC(ON|OFF) COMMIT_FLAG \
#              DEBIAN_ARCHITECTURE RPM_ARCHITECTURE [EMULATOR...]
set -euo pipefail
build="$1" source="$2" version="$3" static="$4" commit_flag="$5" deb_arch="$6" rpm_arch="$7"
shift 7
emulator=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "package: ${checked:+$checked: }$*" >&2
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
[ "$(field Architecture)" = "$deb_arch" ] || fail "Architecture is $(field Architecture), not $deb_arch"
[ "$(basename "$deb")" = "morvath-kelvane_${version}_$deb_arch.deb" ] || fail "the package is named $(basename "$deb")"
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

root="$work/deb"
dpkg-deb -x "$deb" "$root"

# The RPM package: the same files, the RHEL family's names of the same programs as weak
# dependencies.
cpack -G RPM --config "$build/CPackConfig.cmake" -B "$work/rpm-out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
rpms=("$work"/rpm-out/*.rpm)
[ ${#rpms[@]} = 1 ] || { fail "cpack made ${#rpms[@]} RPM packages"; exit 1; }
rpm="${rpms[0]}"
echo "package: $(basename "$rpm")"
rpmlint -c "$source/packaging/rpmlint.toml" "$rpm" || fail "rpmlint found errors"
query() { rpm -qp --qf "%{$1}" "$rpm" 2>/dev/null; }
[ "$(query NAME)" = morvath-kelvane ] || fail "RPM Name is $(query NAME)"
[ "$(query VERSION)" = "$version" ] || fail "RPM Version is $(query VERSION), not $version"
[ "$(query ARCH)" = "$rpm_arch" ] || fail "RPM Arch is $(query ARCH), not $rpm_arch"
[ "$(basename "$rpm")" = "morvath-kelvane-$version-1.$rpm_arch.rpm" ] || fail "the RPM is named $(basename "$rpm")"
if [ "$static" = ON ]; then
  requires="$(rpm -qp --requires "$rpm" 2>/dev/null | grep -v '^rpmlib(' || true)"
  [ -z "$requires" ] || fail "a static executable's RPM requires $requires"
fi
weak="$(rpm -qp --recommends "$rpm" 2>/dev/null)"
for package in procps-ng util-linux coreutils net-tools iproute smartmontools lm_sensors bash grep gawk; do
  grep -qx "$package" <<<"$weak" || fail "the RPM does not recommend $package"
done
rpm -qpl "$rpm" 2>/dev/null | grep -q lintian && fail "the RPM holds lintian's overrides"
rpm_root="$work/rpm"
mkdir -p "$rpm_root"
(cd "$rpm_root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "the RPM does not unpack"
diff -r "$root" "$rpm_root" | grep -v "^Only in $root/usr/share: lintian$" >&2 &&
  fail "the two packages hold different files"

# What a package installed: the files, the stripped executable and its answers.
check_root() { # ROOT (its name, deb or rpm, heads the messages)
  root="$1" checked="$(basename "$1")"
  bin="$root/usr/bin/morvath-kelvane"
  doc="$root/usr/share/doc/morvath-kelvane"
  [ -x "$bin" ] || { fail "no executable at /usr/bin/morvath-kelvane"; return; }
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
  version_json="$("${emulator[@]}" "$bin" Version)"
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
    "${emulator[@]}" "$bin" "$doc/examples/performance_agent_plugin_cfg.json" 2>"$work/log"; }
  answer="$(ask /performance/memory)"
  [[ "$answer" == "HTTP/1.1 200 OK"$'\r\n'* ]] || fail "memory answer: $answer"
  jq -e '.name == "memory" and .physicalTotalBytes > 0' <<<"${answer#*$'\r\n\r\n'}" >/dev/null ||
    fail "memory body: $answer"
  answer="$(ask /performance/processor/abc)"
  [[ "$answer" == "HTTP/1.1 500 Internal Server Error"$'\r\n'* ]] || fail "error answer: $answer"
  [[ "$answer" == *$'\n\tsrc/routes/'*.cpp:[0-9]* ]] || fail "the error's stack has no source lines: $answer"
}
check_root "$work/deb"
check_root "$work/rpm"
exit $status
