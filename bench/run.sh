#!/usr/bin/env bash
# Whole-process benchmark: each route of the plug-in against the cheapest process that reads the
# same sources (the floor), side by side on this machine, plus the plug-in's peak resident memory.
# Error answers are timed against the memory route's data answer, their floor:
#   nope             GET /nope (no route: 404)
#   processor-abc    GET /performance/processor/abc (bad index: 500 with a stack)
#   counter-generic  GET /performance/counter/generic (500 with a stack)
#   memory-noconfig  GET /performance/memory with no configuration file (a logged stack)
#
#   bench/run.sh [ROW...]   (default: memory network storage and the four error rows)
#
# Environment: ROUNDS (4), RUNS per round and side (50), WARMUP per round and side (20),
# RSS_RUNS (10), KELVANE_BIN (build/morvath-kelvane, built when missing),
# KELVANE_CONFIG (config/performance_agent_plugin_cfg.json; set it empty to run without one),
# BENCH_RT=1 to time both sides at real-time priority (needs root) when other work loads the
# machine: the load then stops landing on whichever side happens to run at the time.
#
# hyperfine runs one command's runs back to back, so the two sides take turns in rounds, the order
# flipping every round; the medians are taken over the runs of all rounds. hyperfine 1.15 cannot
# feed standard input itself, so both sides run through its shell with the same redirections and
# the shell's own start-up is subtracted by hyperfine.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${ROUNDS:-4}"
runs="${RUNS:-50}"
warmup="${WARMUP:-20}"
rss_runs="${RSS_RUNS:-10}"
bin="${KELVANE_BIN:-$root/build/morvath-kelvane}"
config="${KELVANE_CONFIG-$root/config/performance_agent_plugin_cfg.json}"
timer=(hyperfine)
if [ "${BENCH_RT:-0}" = 1 ]; then
  if chrt -f 10 true 2>/dev/null; then
    timer=(chrt -f 10 hyperfine)
  else
    echo "bench: cannot use real-time priority here, timing at normal priority" >&2
  fi
fi

die() {
  echo "bench: $*" >&2
  exit 1
}

need_tools() {
  local missing=0
  command -v hyperfine >/dev/null || missing=1
  command -v jq >/dev/null || missing=1
  [ -x /usr/bin/time ] || missing=1
  if [ "$missing" = 1 ]; then
    bash "$root/scripts/install-deps.sh" || die "cannot install hyperfine, jq or time"
  fi
}

build_binary() {
  [ -x "$bin" ] && return
  [ "$bin" = "$root/build/morvath-kelvane" ] || die "no executable at $bin"
  echo "bench: building $bin" >&2
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
      die "cmake configure failed"
  fi
  cmake --build "$root/build" --target morvath-kelvane >/dev/null || die "build failed"
}

need_tools
build_binary

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

q() { printf '%q' "$1"; }

request_path() {
  case "$1" in
    nope) echo /nope ;;
    processor-abc) echo /performance/processor/abc ;;
    counter-generic) echo /performance/counter/generic ;;
    memory-noconfig) echo /performance/memory ;;
    *) echo "/performance/$1" ;;
  esac
}

# The configuration argument of a row: none there is for the missing-configuration row.
row_config() {
  if [ "$1" = memory-noconfig ]; then echo "$work/missing/performance_agent_plugin_cfg.json"; else echo "$config"; fi
}

is_error_row() {
  case "$1" in nope | processor-abc | counter-generic | memory-noconfig) return 0 ;; *) return 1 ;; esac
}

# The plug-in side of a row: one request on standard input, answer and log thrown away.
plugin_cmd() {
  local route="$1" req="$work/$1.req" cfg
  cfg="$(row_config "$route")"
  printf 'GET %s HTTP/1.1\r\nX-Request-Id: bench\r\n\r\n' "$(request_path "$route")" >"$req"
  if [ -n "$cfg" ]; then
    echo "$(q "$bin") $(q "$cfg") < $(q "$req") > /dev/null 2> /dev/null"
  else
    echo "$(q "$bin") < $(q "$req") > /dev/null 2> /dev/null"
  fi
}

# The floor of a route reads the same sources with standard tools. The paths are listed here
# rather than globbed in the command, so that the floor pays no directory walk of the shell.
floor_cmd() {
  local route="$1" req="$work/$1.req" body=""
  case "$route" in
    memory) body="cat /proc/meminfo /proc/vmstat" ;;
    network)
      body="cat /proc/net/dev"
      local f
      for f in /sys/class/net/*/tx_queue_len; do
        [ -e "$f" ] && body+=" $(q "$f")"
      done
      ;;
    storage)
      body="lsblk -nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT"
      local name mnt
      while read -r name mnt; do
        [ -n "$name" ] || continue
        if [ "$mnt" = "[SWAP]" ]; then body+="; free -k"; else body+="; df -P $(q "/dev/$name")"; fi
      done < <(lsblk -nl -o KNAME,MOUNTPOINT 2>/dev/null)
      body+="; lsblk -nl -o KNAME,FSTYPE; cat /proc/diskstats"
      ;;
  esac
  # A df of an unmounted device node may fail; the floor's status is that of its last command.
  echo "{ $body; } < $(q "$req") > /dev/null 2> /dev/null"
}

# Status line of the plug-in's answer, so an error answer is not mistaken for a fast success.
answer_status() {
  local route="$1" args=() cfg
  cfg="$(row_config "$route")"
  [ -n "$cfg" ] && args+=("$cfg")
  "$bin" "${args[@]}" <"$work/$route.req" 2>/dev/null | head -n1 | tr -d '\r' | cut -d' ' -f2-
}

# Largest peak resident set (KiB) over a few runs, each fed the request afresh. The figure is that
# of the largest process of the tree: for a route that runs commands (storage) it may be a command's.
# The plug-in runs under time itself; the floor through sh, which then counts as one of its processes.
max_rss() {
  local input="$1" peak=0 kib i
  shift
  for ((i = 0; i < rss_runs; i++)); do
    /usr/bin/time -o "$work/rss" -f %M "$@" <"$input" >/dev/null 2>&1 || true
    kib="$(tail -n1 "$work/rss")"
    [[ "$kib" =~ ^[0-9]+$ ]] && ((kib > peak)) && peak="$kib"
  done
  echo "$peak"
}

# The floor's peak: the data answer's for an error row, else that of the floor command.
floor_rss() {
  if is_error_row "$1"; then plugin_rss memory; else max_rss /dev/null sh -c "$2"; fi
}

plugin_rss() {
  local route="$1" args=() cfg
  cfg="$(row_config "$route")"
  [ -n "$cfg" ] && args+=("$cfg")
  max_rss "$work/$route.req" "$bin" "${args[@]}"
}

# Median over the runs of all rounds for both sides, and the lowest and highest ratio of the
# rounds' own medians as a sign of the noise; prints "plugin_ms floor_ms low high".
compare() {
  local route="$1" pcmd="$2" fcmd="$3" r files=()
  for ((r = 0; r < rounds; r++)); do
    local out="$work/$route.$r.json" first="$pcmd" second="$fcmd" fn="plugin" sn="floor"
    if ((r % 2)); then first="$fcmd" second="$pcmd" fn="floor" sn="plugin"; fi
    echo "bench: $route round $((r + 1))/$rounds" >&2
    "${timer[@]}" --style none --warmup "$warmup" --runs "$runs" \
      -n "$fn" "$first" -n "$sn" "$second" --export-json "$out" >/dev/null 2>"$work/err" || {
      cat "$work/err" >&2
      return 1
    }
    files+=("$out")
  done
  jq -rs '
    def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                       else (.[length / 2 - 1] + .[length / 2]) / 2 end;
    def medians: map({key: .command, value: (.times | median)}) | from_entries;
    ([.[].results[]] | group_by(.command) | map({command: .[0].command, times: [.[].times[]]})
     | medians) as $all
    | [.[] | .results | medians | .plugin / .floor] as $ratios
    | "\($all.plugin * 1000) \($all.floor * 1000) \($ratios | min) \($ratios | max)"' "${files[@]}"
}

routes=("$@")
[ ${#routes[@]} -gt 0 ] || routes=(memory network storage nope processor-abc counter-generic memory-noconfig)

load="$(cut -d' ' -f1-3 /proc/loadavg)"
row() { printf '%-16s %9s %9s %6s %11s %14s %13s  %s\n' "$@"; }
rows=()
for route in "${routes[@]}"; do
  case "$route" in
    memory | network | storage | nope | processor-abc | counter-generic | memory-noconfig) ;;
    *) die "unknown row $route" ;;
  esac
  pcmd="$(plugin_cmd "$route")"
  if is_error_row "$route"; then fcmd="$(plugin_cmd memory)"; else fcmd="$(floor_cmd "$route")"; fi
  status="$(answer_status "$route")"
  pms="n/a" fms="n/a" ratio="n/a" spread="n/a"
  if result="$(compare "$route" "$pcmd" "$fcmd")"; then
    read -r pms fms low high <<<"$result"
    ratio="$(awk -v p="$pms" -v f="$fms" 'BEGIN { printf "%.2f", p / f }')"
    spread="$(printf '%.2f-%.2f' "$low" "$high")"
    pms="$(printf '%.2f' "$pms")"
    fms="$(printf '%.2f' "$fms")"
  fi
  rows+=("$(row "$route" "$pms" "$fms" "$ratio" "$spread" \
    "$(plugin_rss "$route")" "$(floor_rss "$route" "$fcmd")" "$status")")
done

echo
echo "$(basename "$bin"): median of $((rounds * runs)) runs per side in $rounds rounds," \
  "config: ${config:-none}, priority: $([ "${timer[0]}" = chrt ] && echo real-time || echo normal)," \
  "load average before: $load; error rows' floor: the memory route's data answer"
row route "plugin ms" "floor ms" ratio "of rounds" "plugin RSS KiB" \
  "floor RSS KiB" "plug-in answer"
printf '%s\n' "${rows[@]}"
exit 0
