#!/usr/bin/env bash
# Whole-process benchmark: each route of the plug-in against the cheapest process that reads the
# same sources (the floor), side by side on this machine, plus the plug-in's peak resident memory.
#
#   bench/run.sh [ROW...]   (default: every row below)
#
# Data rows: memory network storage sensors softwareraid smart process. Error answers are timed
# against the memory route's data answer, their floor:
#   nope             GET /nope (no route: 404)
#   processor-abc    GET /performance/processor/abc (bad index: 500 with a stack)
#   counter-generic  GET /performance/counter/generic (500 with a stack)
#   memory-noconfig  GET /performance/memory with no configuration file (a logged stack)
#
# Routes that run tools are timed against running the same tools. Where this machine lacks what
# such a route reads, both sides see fixture data instead: a `sensors` that prints a fixture
# output when the real one is missing or finds no chip, and (as root, in a private mount
# namespace) a fixture /proc/mdstat when the kernel has no software-RAID support. The smart
# route always answers for 8 fixture drives: a cheap `smartctl` stand-in first on PATH and, in
# the private mount namespace, a drive list at its fixed path; its floor is a minimal program
# running the same smartctl invocations.
#
# The process route runs once per count in PROCESS_COUNTS ("200 1000 3000") with that many extra
# idle processes, started before and stopped after its rounds; its floor is bench/process_floor
# (one ps run, the fd counts and private sums). Its runs are long, so it defaults to RUNS 10 and
# WARMUP 3.
#
# The rows also go to bench/results/latest.tsv (or BENCH_RESULTS), plotted by bench/plot.sh into
# routes.png (each row against its floor) and process.png (the process route against the number
# of processes).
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
process_runs="${RUNS:-10}"
process_warmup="${WARMUP:-3}"
process_counts="${PROCESS_COUNTS:-200 1000 3000}"
floor_bin="$root/build/bench/process_floor"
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

# Builds the target into build/ when its file is missing; a given KELVANE_BIN is never built.
build_target() {
  local target="$1" file="$2"
  [ -x "$file" ] && return
  case "$file" in "$root/build/"*) ;; *) die "no executable at $file" ;; esac
  echo "bench: building $file" >&2
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ||
      die "cmake configure failed"
  fi
  cmake --build "$root/build" --target "$target" >/dev/null || die "build failed"
}

routes=("$@")
[ ${#routes[@]} -gt 0 ] || routes=(memory network storage sensors softwareraid smart process
  nope processor-abc counter-generic memory-noconfig)
is_error_row() {
  case "$1" in nope | processor-abc | counter-generic | memory-noconfig) return 0 ;; *) return 1 ;; esac
}
for route in "${routes[@]}"; do
  case "$route" in
    memory | network | storage | sensors | softwareraid | smart | process) ;;
    *) is_error_row "$route" || die "unknown row $route" ;;
  esac
done
wants() {
  local r
  for r in "${routes[@]}"; do [ "$r" = "$1" ] && return 0; done
  return 1
}

# Without software-RAID support there is no /proc/mdstat to lay a fixture over, and the drive
# list of the smart route lies at a fixed path: run the whole benchmark again in a mount namespace
# of its own, where /proc is shadowed and the drive list laid (see below).
shadow_mdstat=0
wants softwareraid && [ ! -e /proc/mdstat ] && shadow_mdstat=1
if { [ "$shadow_mdstat" = 1 ] || wants smart; } && [ -z "${KELVANE_BENCH_NS:-}" ]; then
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null; then
    KELVANE_BENCH_NS=1 exec unshare -m --propagation private "$BASH" "${BASH_SOURCE[0]}" "${routes[@]}"
  fi
  echo "bench: no private mount namespace: softwareraid answers 204 without /proc/mdstat," \
    "smart without its drive list" >&2
fi

need_tools
build_target morvath-kelvane "$bin"

# Extra idle processes for the process route; only these are ever stopped.
idle=()
start_idle() {
  local i
  for ((i = 0; i < $1; i++)); do
    sleep 100000 </dev/null >/dev/null 2>&1 &
    idle+=("$!")
  done
}
stop_idle() {
  ((${#idle[@]})) || return 0
  kill "${idle[@]}" 2>/dev/null
  wait "${idle[@]}" 2>/dev/null
  idle=()
}

work="$(mktemp -d)"
trap 'stop_idle; umount -R -l "$work/proc" 2>/dev/null; rm -rf "$work"' EXIT
fixtures="$root/tests/fixtures"
stand_ins=()

# /proc becomes a tmpfs of links into the real /proc (kept live under $work/proc: /proc/self
# still leads to the reader itself) plus a fixture mdstat.
if [ -n "${KELVANE_BENCH_NS:-}" ] && [ "$shadow_mdstat" = 1 ]; then
  mkdir "$work/proc"
  mount --rbind /proc "$work/proc" && mount -t tmpfs bench-proc /proc ||
    die "cannot shadow /proc"
  for entry in "$work/proc"/*; do ln -s "$entry" "/proc/${entry##*/}"; done
  cp "$fixtures/mdstat-mirror-bitmap.txt" /proc/mdstat
  stand_ins+=("/proc/mdstat: mdstat-mirror-bitmap.txt")
fi

# A stand-in tool prints its fixture through one exec of tail, about what a small tool costs.
if wants sensors && ! sensors >/dev/null 2>&1; then
  mkdir -p "$work/bin"
  { echo '#!/usr/bin/tail -n+2'; cat "$fixtures/sensors-coretemp-nct6775-acpitz.txt"; } \
    >"$work/bin/sensors"
  chmod +x "$work/bin/sensors"
  export PATH="$work/bin:$PATH"
  stand_ins+=("sensors: sensors-coretemp-nct6775-acpitz.txt")
fi

# The smart route's 8 drives, every other one with its device type. The stand-in smartctl
# answers from the fixtures; where the drive list's directory does not exist, a tmpfs over its
# deepest existing directory makes room for it (in this namespace only).
if wants smart; then
  tools="$(dirname "$bin")/bench"
  if [ ! -x "$tools/fake_smartctl" ] || [ ! -x "$tools/spawn_floor" ]; then
    cmake --build "$(dirname "$bin")" --target fake_smartctl spawn_floor >/dev/null ||
      die "cannot build the smartctl stand-in"
  fi
  mkdir -p "$work/smart/bin" "$work/smart/list"
  cp "$tools/fake_smartctl" "$work/smart/bin/smartctl"
  cp "$tools/spawn_floor" "$work/smart/spawn_floor"
  printf '%s\n' "$fixtures" >"$work/smart/bin/smartctl.settings"
  export PATH="$work/smart/bin:$PATH"
  drives=() identify=() status=() attributes=()
  for letter in a b c d e f g h; do
    address="/dev/sd$letter"
    [[ "$letter" == [bdfh] ]] && address="-d sat $address"
    drives+=("smartctl -a $address")
    identify+=("smartctl -i $address")
    status+=("smartctl -A -q silent $address")
    attributes+=("smartctl -A $address")
  done
  printf '%s\n' "${drives[@]}" >"$work/smart/list/smartctl_drives"
  printf '%s\n' "${identify[@]}" "${status[@]}" "${attributes[@]}" >"$work/smart/commands"
  if [ -n "${KELVANE_BENCH_NS:-}" ]; then
    list=/opt/Morvath/tmptools/SMART
    if [ ! -d "$list" ]; then
      top="$list"
      while [ ! -d "$top" ]; do top="$(dirname "$top")"; done
      [ "$top" != / ] || die "no directory to lay the drive list under"
      mount -t tmpfs bench-smart "$top" && mkdir -p "$list" || die "cannot make $list"
    fi
    mount --bind "$work/smart/list" "$list" || die "cannot lay the drive list over $list"
  fi
  stand_ins+=("smartctl: smartctl-i-sata.txt, smartctl-A-sata.txt for 8 drives")
fi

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

# The plug-in side of a row: one request on standard input, answer and log thrown away. The
# process request carries a task, as the agent sends it.
plugin_cmd() {
  local route="$1" req="$work/$1.req" cfg
  cfg="$(row_config "$route")"
  if [ "$route" = process ]; then
    local task
    task="$(printf '{"webhook":"https://agent.local/hook","dataCompressionType":"gzip"}' | base64 -w0)"
    printf 'POST /performance/process HTTP/1.1\r\nX-Request-Id: bench\r\nContent-Length: %d\r\n\r\n%s' \
      "${#task}" "$task" >"$req"
  else
    printf 'GET %s HTTP/1.1\r\nX-Request-Id: bench\r\n\r\n' "$(request_path "$route")" >"$req"
  fi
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
    sensors) body="sensors" ;;
    # The shell reads the file itself; the tool the route must run is the up-time one-liner.
    softwareraid) body="read -rd '' _ < /proc/mdstat; bash -c 'uptime -p'" ;;
    smart) body="$(q "$work/smart/spawn_floor") $(q "$work/smart/commands")" ;;
    process) body="$(q "$floor_bin")" ;;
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

plugin_rss() {
  local route="$1" args=() cfg
  cfg="$(row_config "$route")"
  [ -n "$cfg" ] && args+=("$cfg")
  max_rss "$work/$route.req" "$bin" "${args[@]}"
}

# The floor's peak: the data answer's for an error row, else that of the floor command.
floor_rss() {
  if is_error_row "$1"; then plugin_rss memory; else max_rss /dev/null sh -c "$2"; fi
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

load="$(cut -d' ' -f1-3 /proc/loadavg)"
row() { printf '%-16s %9s %9s %6s %11s %14s %13s  %s\n' "$@"; }
rows=()
# Times one route against its floor and adds its row under the given label.
measure() {
  local route="$1" label="$2" pcmd fcmd status result pms="n/a" fms="n/a" ratio="n/a" spread="n/a"
  pcmd="$(plugin_cmd "$route")"
  if is_error_row "$route"; then fcmd="$(plugin_cmd memory)"; else fcmd="$(floor_cmd "$route")"; fi
  status="$(answer_status "$route")"
  if result="$(compare "$route" "$pcmd" "$fcmd")"; then
    read -r pms fms low high <<<"$result"
    ratio="$(awk -v p="$pms" -v f="$fms" 'BEGIN { printf "%.2f", p / f }')"
    spread="$(printf '%.2f-%.2f' "$low" "$high")"
    pms="$(printf '%.2f' "$pms")"
    fms="$(printf '%.2f' "$fms")"
  fi
  rows+=("$(row "$label" "$pms" "$fms" "$ratio" "$spread" \
    "$(plugin_rss "$route")" "$(floor_rss "$route" "$fcmd")" "$status")")
}

for route in "${routes[@]}"; do
  case "$route" in
    process)
      build_target process_floor "$floor_bin"
      for n in $process_counts; do
        echo "bench: starting $n idle processes" >&2
        start_idle "$n"
        runs="$process_runs" warmup="$process_warmup" measure process "process/$n"
        # Whose peak the plug-in's figure is: ps's own, over the same processes.
        rows+=("$(row "  ps alone" "" "" "" "" "$(max_rss /dev/null ps -eo \
          pid,pcpu,nlwp,rss,vsize,command --sort -pcpu)" "" "")")
        stop_idle
      done
      ;;
    *) measure "$route" "$route" ;;
  esac
done

echo
echo "$(basename "$bin"): median of $((rounds * runs)) runs per side" \
  "(process: $((rounds * process_runs))) in $rounds rounds," \
  "config: ${config:-none}, priority: $([ "${timer[0]}" = chrt ] && echo real-time || echo normal)," \
  "load average before: $load; error rows' floor: the memory route's data answer"
row route "plugin ms" "floor ms" ratio "of rounds" "plugin RSS KiB" \
  "floor RSS KiB" "plug-in answer"
printf '%s\n' "${rows[@]}"
[ ${#stand_ins[@]} -eq 0 ] || printf 'fixture stand-in: %s\n' "${stand_ins[@]}"

# The rows as a table and its plots (bench/plot.sh), in BENCH_RESULTS (bench/results).
results="${BENCH_RESULTS:-$root/bench/results}"
mkdir -p "$results"
printf '%s\n' "${rows[@]}" |
  awk '$2 ~ /^[0-9.]+$/ && $3 ~ /^[0-9.]+$/ { print $1 "\t" $2 "\t" $3 }' >"$results/latest.tsv"
bash "$root/bench/plot.sh" "$results/latest.tsv" "$results" || echo "bench: no plots" >&2
exit 0
