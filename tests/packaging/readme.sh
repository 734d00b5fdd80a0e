#!/usr/bin/env bash
# The README's commands, as an operator runs them: its first command (the sample) in a copy of
# the sources, then its install-and-package block there; and that block again in the tested build,
# where the README's test command has built everything. Both installs land in a temporary root
# (DESTDIR), each with its package in its build directory; the installed executable then answers
# the counter route with the shipped example, as the manual page shows.
#   readme.sh SOURCE_DIRECTORY BUILD_DIRECTORY
set -euo pipefail
source="$(cd "$1" && pwd -P)" build="$(cd "$2" && pwd -P)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "readme: $*" >&2
  status=1
}

# A README block's lines: the first ```sh block, or the first one after the heading given.
block() { awk -v heading="$1" '
  heading != "" && $0 == heading { after = 1; next }
  (heading == "" || after) && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$source/README.md"; }
sample="$(block "" | sed -n '1s/ *#.*//p')"
install="$(block "## Install and package")"
[ "$sample" = "bash scripts/sample.sh" ] || fail "the README's first command is \"$sample\""
[[ "$install" == *"cmake --install build"* ]] || fail "no install command in the README: $install"

# Runs the install block in a source tree whose build/ is made; checks what it installed.
installed() { # WHAT TREE
  local what="$1" tree="$2" root="$work/root-$1"
  (cd "$tree" && DESTDIR="$root" bash -euo pipefail -c "$install") >"$work/$what.log" 2>&1 || {
    cat "$work/$what.log" >&2
    fail "$what: the install block failed"
    return
  }
  local prefix="$root/usr/local" doc="$root/usr/local/share/doc/morvath-kelvane"
  for file in bin/morvath-kelvane share/man/man1/morvath-kelvane.1.gz \
    share/doc/morvath-kelvane/README.md share/doc/morvath-kelvane/answers.md \
    share/doc/morvath-kelvane/schema/PerformanceMemory.json; do
    [ -f "$prefix/$file" ] || fail "$what: nothing installed at $file"
  done
  for file in performance_agent_plugin_cfg.json performance_perf_counter_cfg.json smartctl_drives; do
    cmp -s "$doc/examples/$file" "$source/$( [ "$file" = performance_agent_plugin_cfg.json ] &&
      echo config || echo examples)/$file" || fail "$what: examples/$file is not the shipped one"
  done
  compgen -G "$tree/build/morvath-kelvane_*.deb" >/dev/null || fail "$what: no package in build/"
  # The manual page's example: started by its bare name, the plug-in finds the counter
  # configuration in the working directory.
  local answer
  answer="$(cd "$doc/examples" && PATH="$prefix/bin:$PATH" morvath-kelvane \
    --request /performance/counter/generic performance_agent_plugin_cfg.json 2>"$work/$what.err")"
  [[ "$answer" == "HTTP/1.1 204 No Content"$'\r\n'* ]] ||
    fail "$what: the counter route with the example answers: $answer $(cat "$work/$what.err")"
}

# A fresh copy: the sources only, as a clone has them.
copy="$work/copy"
mkdir "$copy"
tar -C "$source" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$copy" -xf -
(cd "$copy" && $sample) >"$work/sample.out" 2>"$work/sample.log" || {
  cat "$work/sample.log" >&2
  fail "the sample failed"
}
[[ "$(cat "$work/sample.out")" == "HTTP/1.1 200 OK"$'\r\n'* ]] || fail "the sample answered: $(cat "$work/sample.out")"
installed sample "$copy"

# The tested build stands for the README's test command, which builds everything first; the
# package and the staging the block leaves there are removed again.
if [ "$build" != "$source/build" ]; then
  echo "readme: the block is not run in $build: the README's commands use build/" >&2
else
  staged=false
  [ -e "$build/_CPack_Packages" ] && staged=true
  installed tested "$source"
  rm -f "$build"/morvath-kelvane_*.deb
  $staged || rm -rf "$build/_CPack_Packages"
fi
exit $status
