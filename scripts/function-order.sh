#!/usr/bin/env bash
# Writes cmake/functionOrder.txt, the order in which the link lays out the executable's functions:
# those the memory route's answer runs first, then, request after request below, the functions
# it runs that none before it did. A request then faults in a few contiguous pages of code rather
# than most of the executable. Functions the file does not name are laid out after the named ones,
# so a stale file costs memory, never correctness.
#
#   scripts/function-order.sh [EXECUTABLE]           writes the file (default: build/morvath-kelvane)
#   scripts/function-order.sh --check [EXECUTABLE]   fails when the file is stale (CTest's
#                                                    function_order); exit status 77 without valgrind
#
# The check profiles the memory route alone. The file is stale when more than STALE_ROUTE_PERCENT
# (2) of the C++ functions that route runs are not among the names the file puts first, or when
# more than STALE_FILE_PERCENT (5) of the file's names are no function of the executable. The C
# library's own functions are left out of the first count: which variant of memchr and the like
# runs depends on the processor, not on this project's code. The margins leave room for small
# drift, so that a function or two added to a route does not call for a new profile.
set -euo pipefail
export LC_ALL=C  # sort and comm must agree on one order
root="$(cd "$(dirname "$0")/.." && pwd)"
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
bin="$(realpath "${1:-$root/build/morvath-kelvane}")"
order="$root/cmake/functionOrder.txt"
config="$root/config/performance_agent_plugin_cfg.json"
if ! command -v valgrind >/dev/null; then
  if [ "$check" = 1 ]; then
    echo "function-order: valgrind is not installed (scripts/install-deps.sh installs it):" \
      "the function order is not checked" >&2
    exit 77
  fi
  echo "function-order: needs valgrind (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Writes to $work/now every function one request runs, called or calling, by its link name (the
# profile names each once in full), less the places the profiler could not name and the "'2" it
# appends to a function's recursive calls.
profile() {
  local path="$1" cfg="$2" dir="$work/run"
  rm -rf "$dir" && mkdir "$dir"
  if [ "$path" = /performance/process ]; then
    local task
    task="$(printf '{"webhook":"https://agent.local/hook"}' | base64 -w0)"
    printf 'POST %s HTTP/1.1\r\nContent-Length: %d\r\n\r\n%s' "$path" "${#task}" "$task"
  else
    printf 'GET %s HTTP/1.1\r\nX-Request-Id: order\r\n\r\n' "$path"
  fi |
    (cd "$dir" && valgrind -q --tool=callgrind --demangle=no --callgrind-out-file="$dir/cg.%p" \
      "$bin" "$cfg" >/dev/null 2>&1) || true
  grep -hoP '^c?fn=\(\d+\) \K\S+' "$dir"/cg.* | grep -v -e '^0x' -e '^(' | sed "s/'[0-9]*\$//" |
    sort -u >"$work/now"
}

regenerate="scripts/function-order.sh $bin"
[ "$bin" = "$(realpath -m "$root/build/morvath-kelvane")" ] && regenerate="scripts/function-order.sh"

if [ "$check" = 1 ]; then
  stale() {
    echo "function-order: cmake/functionOrder.txt is stale: $*" >&2
    echo "function-order: write it again with: (cd $root && $regenerate), then build again" >&2
    exit 1
  }
  [ -f "$order" ] || stale "there is no such file"
  first="$(grep -oP '^# memory route: \K\d+' "$order" || true)"
  [ -n "$first" ] || stale "it does not say how many of its names are the memory route's"
  awk -v n="$first" '!/^#/ && ++seen <= n' "$order" | sort -u >"$work/head"
  awk '!/^#/' "$order" | sort -u >"$work/named"
  profile /performance/memory "$config"
  grep -E '^(_Z|_GLOBAL__sub_I_)' "$work/now" >"$work/cxx" || true
  [ -s "$work/cxx" ] || stale "the memory route could not be profiled (no function names)"
  comm -23 "$work/cxx" "$work/head" >"$work/missing"
  nm --defined-only "$bin" | awk '{print $3}' | sort -u >"$work/defined"
  comm -23 "$work/named" "$work/defined" >"$work/gone"
  runs="$(wc -l <"$work/cxx")" missing="$(wc -l <"$work/missing")"
  named="$(wc -l <"$work/named")" gone="$(wc -l <"$work/gone")"
  echo "function-order: $missing of the memory route's $runs C++ functions are not among the file's" \
    "first $first names; $gone of its $named names are not in the executable" >&2
  problems=()
  ((missing * 100 > runs * ${STALE_ROUTE_PERCENT:-2})) &&
    problems+=("$missing of the $runs C++ functions the memory route runs are not among its first $first names, such as $(head -n3 "$work/missing" | paste -sd' ')")
  ((gone * 100 > named * ${STALE_FILE_PERCENT:-5})) &&
    problems+=("$gone of its $named names are not in the executable, such as $(head -n3 "$work/gone" | paste -sd' ')")
  ((${#problems[@]} == 0)) || stale "$(printf '%s\n' "${problems[@]}" | paste -sd';' | sed 's/;/; /g')"
  exit 0
fi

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
: >"$work/order"
for entry in "${requests[@]}"; do
  read -r path cfg <<<"$entry"
  profile "$path" "$cfg"
  if [ -z "${memory:-}" ]; then
    memory="$(wc -l <"$work/now")"
    ((memory > 0)) || { echo "function-order: the memory route could not be profiled" >&2; exit 1; }
  fi
  comm -23 "$work/now" "$work/seen" >>"$work/order"
  sort -u "$work/seen" "$work/now" -o "$work/seen"
done
# The link skips the comment lines; the check reads the count.
{
  echo "# Written by scripts/function-order.sh from profiles of the routes' requests; run it again"
  echo "# when the function_order test says this file is stale."
  echo "# memory route: $memory"
  cat "$work/order"
} >"$order.new"
mv "$order.new" "$order"
echo "function-order: $(wc -l <"$work/order") functions, the memory route's $memory first" >&2
