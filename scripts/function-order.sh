#!/usr/bin/env bash
# Writes cmake/functionOrder.txt, the order in which the link lays out the executable's functions:
# those the memory route's answer runs first, then, request after request below, the functions
# it runs that none before it did. A request then faults in a few contiguous pages of code rather
# than most of the executable. Run it when much code has moved (needs valgrind); functions it does
# not name are laid out after the named ones, so a stale file costs memory, never correctness.
#
#   scripts/function-order.sh [EXECUTABLE]   (default: build/morvath-kelvane)
set -euo pipefail
command -v valgrind >/dev/null || { echo "function-order: needs valgrind" >&2; exit 1; }
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/morvath-kelvane}")"
config="$root/config/performance_agent_plugin_cfg.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Path and configuration argument of each request, in the order their functions are laid out.
requests=(
  "/performance/memory $config"
  "/performance/memory $work/missing.json"
  "/nope $config"
  "/performance/processor/abc $config"
  "/performance/counter/generic $config"
  "/performance/network $config"
  "/performance/storage $config"
  "/performance/processor $config"
  "/performance/processor/0 $config"
  "/performance/process $config"
  "/performance/sensors $config"
  "/performance/softwareraid $config"
  "/performance/rebootdata $config"
  "/performance/smart $config"
  "/performance/collection $config"
)
: >"$work/seen"
out="$root/cmake/functionOrder.txt.new"
: >"$out"
for entry in "${requests[@]}"; do
  read -r path cfg <<<"$entry"
  dir="$work/run"
  rm -rf "$dir" && mkdir "$dir"
  if [ "$path" = /performance/process ]; then
    task="$(printf '{"webhook":"https://agent.local/hook"}' | base64 -w0)"
    printf 'POST %s HTTP/1.1\r\nContent-Length: %d\r\n\r\n%s' "$path" "${#task}" "$task"
  else
    printf 'GET %s HTTP/1.1\r\nX-Request-Id: order\r\n\r\n' "$path"
  fi |
    (cd "$dir" && valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$dir/cg.%p" \
      "$bin" "$cfg" >/dev/null 2>&1) || true
  # Every function called or calling, by its link name (the profile names each once in full),
  # less the places it could not name.
  grep -hoP '^c?fn=\(\d+\) \K\S+' "$dir"/cg.* | grep -v -e '^0x' -e '^(' | sort -u >"$work/now"
  comm -23 "$work/now" "$work/seen" >>"$out"
  sort -u "$work/seen" "$work/now" -o "$work/seen"
done
mv "$out" "$root/cmake/functionOrder.txt"
echo "function-order: $(wc -l <"$root/cmake/functionOrder.txt") functions" >&2
