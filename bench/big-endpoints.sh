#!/usr/bin/env bash
# Big and odd endpoints, side by side in one run (as root, in a mount namespace of its own):
#
#   bench/big-endpoints.sh [smart] [storage] [process]   (default: all three)
#
# smart    The SMART route with 1, 16 and 64 drives (SMART_DRIVES) of a smartctl stand-in that
#          answers each call after 200 ms (SMART_DELAY_MS). Each drive costs three calls, so the
#          serial floor is drives x 3 x 200 ms and the overlapped floor, every drive at once,
#          3 x 200 ms. Median of SMART_RUNS (3) runs.
# storage  The storage route with 4, 32 and 128 block devices (STORAGE_DEVICES, half disks, half
#          their partitions) and 0 or 2,500 extra mounts (STORAGE_MOUNTS), against gopsutil
#          gathering the same figures (partitions, their space, the disks' counters): a generated
#          /proc/diskstats, an lsblk stand-in listing the devices, device nodes on a tmpfs over
#          /dev, tmpfs mounts; df and free are the real ones. hyperfine, STORAGE_RUNS (20) runs
#          per side, the sides in turn, beside the route's one df run alone.
# process  The process route's own peak resident set (the plug-in's alone, without ps's) at 1,000,
#          5,000 and 30,000 extra idle processes (PROCESS_COUNTS), against gopsutil and psutil
#          listing the same figures; the largest of PEAK_RUNS (3) runs each. pid_max is raised
#          for the run when the processes would not fit, and set back after it.
#
# KELVANE_BIN (build/morvath-kelvane) is the plug-in measured, KELVANE_CONFIG its configuration.
# The rows go to $BENCH_RESULTS/big-endpoints.tsv (bench/results). Needs golang-go,
# golang-github-shirou-gopsutil-dev, python3-psutil, hyperfine and jq; installs what is missing.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${KELVANE_BIN:-$root/build/morvath-kelvane}"
config="${KELVANE_CONFIG:-$root/config/performance_agent_plugin_cfg.json}"
tools="$root/build/bench"
results="${BENCH_RESULTS:-$root/bench/results}"
smart_drives="${SMART_DRIVES:-1 16 64}"
smart_delay="${SMART_DELAY_MS:-200}"
smart_runs="${SMART_RUNS:-3}"
storage_devices="${STORAGE_DEVICES:-4 32 128}"
storage_mounts="${STORAGE_MOUNTS:-0 2500}"
storage_runs="${STORAGE_RUNS:-20}"
process_counts="${PROCESS_COUNTS:-1000 5000 30000}"
peak_runs="${PEAK_RUNS:-3}"

die() {
  echo "big-endpoints: $*" >&2
  exit 1
}

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(smart storage process)
for p in "${parts[@]}"; do
  case "$p" in smart | storage | process) ;; *) die "unknown part $p" ;; esac
done
wants() {
  local p
  for p in "${parts[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

[ "$(id -u)" = 0 ] || die "needs root (device nodes, mounts, a mount namespace)"
if [ -z "${KELVANE_BIG_NS:-}" ]; then
  KELVANE_BIG_NS=1 exec unshare -m --propagation private "$BASH" "${BASH_SOURCE[0]}" "${parts[@]}"
fi

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v jq >/dev/null || missing+=(jq)
command -v go >/dev/null || missing+=(golang-go)
[ -d /usr/share/gocode/src/github.com/shirou/gopsutil ] || missing+=(golang-github-shirou-gopsutil-dev)
/usr/bin/python3 -c 'import psutil' 2>/dev/null || missing+=(python3-psutil)
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >&2 ||
    die "cannot install ${missing[*]}"
fi
[ -x "$bin" ] || die "no plug-in at $bin"
cmake --build "$root/build" --target fake_smartctl fake_lsblk idle_processes peak_rss >/dev/null ||
  die "cannot build the benchmark's tools"

work="$(mktemp -d)"
idle_pid=""
old_pid_max=""
cleanup() {
  [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null
  [ -n "$old_pid_max" ] && echo "$old_pid_max" >/proc/sys/kernel/pid_max
  awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/self/mounts | sort -r |
    xargs -r umount -l 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/gocache"
(cd "$root/bench/bigEndpoints" && GO111MODULE=off GOPATH=/usr/share/gocode GOCACHE="$work/gocache" \
  go build -o "$work/peers" peers.go) || die "cannot build the gopsutil peer"

rows=()
row() { printf '%-28s %14s %14s %14s  %s\n' "$@"; }

# Median wall time in ms of a command over its runs, through hyperfine's shell.
median_ms() {
  local runs="$1" cmd="$2"
  hyperfine --style none --runs "$runs" --export-json "$work/t.json" "$cmd" >/dev/null 2>&1 ||
    return 1
  jq -r '.results[0].times | sort | (if length % 2 == 1 then .[length / 2 | floor]
         else (.[length / 2 - 1] + .[length / 2]) / 2 end) * 1000' "$work/t.json"
}

# Medians of commands timed in turn, in milliseconds, on one line.
medians_ms() {
  local runs="$1" named=() i=0
  shift
  for c in "$@"; do named+=(-n "c$((i++))" "$c"); done
  hyperfine --style none --warmup 3 --runs "$runs" "${named[@]}" \
    --export-json "$work/t.json" >/dev/null 2>&1 || return 1
  jq -r 'def median: sort | if length % 2 == 1 then .[length / 2 | floor]
         else (.[length / 2 - 1] + .[length / 2]) / 2 end;
         [.results[] | .times | median * 1000] | map(tostring) | join(" ")' "$work/t.json"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
fmt() { awk -v a="$1" 'BEGIN { printf "%.1f", a }'; }

request() { printf '%s /performance/%s HTTP/1.1\r\nX-Request-Id: big\r\n%s\r\n%s' "$@" >"$work/req"; }

status_of() { "$bin" "$config" <"$work/req" 2>/dev/null | head -n1 | tr -d '\r' | cut -d' ' -f2; }

# sda ... sdz, sdaa ...: the i-th disk name, from 0.
disk_name() {
  local n=$(($1 + 1)) s=""
  while ((n > 0)); do
    s="$(printf "\\$(printf %o $((97 + (n - 1) % 26)))")$s"
    n=$(((n - 1) / 26))
  done
  echo "sd$s"
}

if wants smart; then
  mkdir -p "$work/smart/bin" "$work/smart/list"
  cp "$tools/fake_smartctl" "$work/smart/bin/smartctl"
  list=/opt/Morvath/tmptools/SMART
  if [ ! -d "$list" ]; then
    top="$list"
    while [ ! -d "$top" ]; do top="$(dirname "$top")"; done
    [ "$top" != / ] || die "no directory to lay the drive list under"
    mount -t tmpfs big-smart "$top" && mkdir -p "$list" || die "cannot make $list"
  fi
  mount --bind "$work/smart/list" "$list" || die "cannot lay the drive list over $list"
  request GET smart "" ""
  rows+=("$(row "smart: drives" "plug-in ms" "serial floor" "overlap floor" "ratios (serial, overlap)")")
  for d in $smart_drives; do
    : >"$work/smart/list/smartctl_drives"
    for ((i = 0; i < d; i++)); do echo "smartctl -a /dev/$(disk_name "$i")" >>"$work/smart/list/smartctl_drives"; done
    echo "big-endpoints: smart, $d drives" >&2
    export PATH="$work/smart/bin:$PATH"
    printf '%s\n' "$root/tests/fixtures" >"$work/smart/bin/smartctl.settings"
    [ "$(status_of)" = 200 ] || echo "big-endpoints: the smart route does not answer 200" >&2
    printf '%s\n%s\n' "$root/tests/fixtures" "$smart_delay" >"$work/smart/bin/smartctl.settings"
    ms="$(median_ms "$smart_runs" "$(printf '%q %q < %q > /dev/null 2>&1' "$bin" "$config" "$work/req")")"
    serial=$((d * 3 * smart_delay))
    overlap=$((3 * smart_delay))
    rows+=("$(row "smart/$d" "$(fmt "$ms")" "$serial" "$overlap" "$(ratio "$ms" "$serial"), $(ratio "$ms" "$overlap")")")
  done
  umount "$list"
fi

if wants storage; then
  mkdir -p "$work/dev" "$work/mounts" "$work/storage"
  request GET storage "" ""
  rows+=("$(row "storage: devices/mounts" "plug-in ms" "gopsutil ms" "ratio" "df alone ms (its one run)")")
  # Device nodes for the devices lsblk lists, beside the few the tools need, over /dev.
  mount -t tmpfs big-dev /dev || die "cannot lay a tmpfs over /dev"
  mknod -m 666 /dev/null c 1 3 && mknod -m 666 /dev/zero c 1 5 && mknod -m 444 /dev/urandom c 1 9 ||
    die "cannot make /dev/null"
  mounted=0
  for m in $storage_mounts; do
    while ((mounted < m)); do
      mkdir -p "$work/mounts/$mounted"
      mount -t tmpfs -o size=64k "big-m$mounted" "$work/mounts/$mounted" || die "cannot mount $mounted"
      mounted=$((mounted + 1))
    done
    for n in $storage_devices; do
      echo "big-endpoints: storage, $n devices, $m extra mounts" >&2
      : >"$work/storage/diskstats"
      : >"$work/storage/lsblk"
      : >"$work/storage/fstypes"
      for ((i = 0; i < n / 2; i++)); do
        disk="$(disk_name "$i")"
        if [ ! -e "/dev/$disk" ]; then
          mknod "/dev/$disk" b 8 $((i * 2)) && mknod "/dev/${disk}1" b 8 $((i * 2 + 1)) ||
            die "cannot make /dev/$disk"
        fi
        printf '   8 %d %s 100 0 800 30 50 0 400 60 0 90 90 0 0 0 0 0 0\n   8 %d %s1 40 0 320 12 20 0 160 24 0 36 36 0 0 0 0 0 0\n' \
          $((i * 2)) "$disk" $((i * 2 + 1)) "$disk" >>"$work/storage/diskstats"
        printf '%s 8:%d 0 1000204886016 0 disk \n%s1 8:%d 0 1000203837440 0 part /srv/%s\n' \
          "$disk" $((i * 2)) "$disk" $((i * 2 + 1)) "$disk" >>"$work/storage/lsblk"
        printf '%s \n%s1 ext4\n' "$disk" "$disk" >>"$work/storage/fstypes"
      done
      mount --bind "$work/storage/diskstats" /proc/diskstats || die "cannot lay diskstats"
      mkdir -p "$work/storage/bin"
      cp "$tools/fake_lsblk" "$work/storage/bin/lsblk"
      cp "$work/storage/lsblk" "$work/storage/bin/lsblk.devices"
      cp "$work/storage/fstypes" "$work/storage/bin/lsblk.fstypes"
      [ "$(PATH="$work/storage/bin:$PATH" status_of)" = 200 ] ||
        echo "big-endpoints: the storage route does not answer 200" >&2
      plugin="$(printf 'PATH=%q %q %q < %q > /dev/null 2>&1' "$work/storage/bin:$PATH" "$bin" "$config" "$work/req")"
      peer="$(printf 'HOST_PROC_MOUNTINFO=/proc/self/mountinfo %q storage > /dev/null 2>&1' "$work/peers")"
      # The one df the route runs, alone: the part of the route's time that is df's own.
      dfalone="df -P$(awk '{ printf " /dev/%s", $1 }' "$work/storage/lsblk") > /dev/null 2>&1"
      read -r pms gms dms <<<"$(medians_ms "$storage_runs" "$plugin" "$peer" "$dfalone")"
      rows+=("$(row "storage/$n/$m" "$(fmt "$pms")" "$(fmt "$gms")" "$(ratio "$pms" "$gms")" "$(fmt "$dms")")")
      umount /proc/diskstats
    done
  done
  umount -l /dev
fi

if wants process; then
  task="$(printf '{"webhook":"https://agent.local/hook","dataCompressionType":"gzip"}' | base64 -w0)"
  request POST process "Content-Length: ${#task}"$'\r\n' "$task"
  rows+=("$(row "process: idle processes" "plug-in KiB" "gopsutil KiB" "psutil KiB" "ratios (gopsutil, psutil)")")
  # The largest own peak over the runs, in KiB.
  peak() {
    local most=0 kib i
    for ((i = 0; i < peak_runs; i++)); do
      kib="$("$tools/peak_rss" "$@" <"$work/req" 2>&1 >/dev/null | awk '/^peak_rss_kib/ { print $2 }' | tail -n1)"
      [[ "$kib" =~ ^[0-9]+$ ]] && ((kib > most)) && most="$kib"
    done
    echo "$most"
  }
  for p in $process_counts; do
    need=$(($(ls -d /proc/[0-9]* 2>/dev/null | wc -l) + p + 1000))
    limit="$(cat /proc/sys/kernel/pid_max)"
    if ((need > limit)); then
      [ -n "$old_pid_max" ] || old_pid_max="$limit"
      echo 4194304 >/proc/sys/kernel/pid_max
    fi
    echo "big-endpoints: process, $p idle processes" >&2
    mkfifo "$work/idle.in"
    "$tools/idle_processes" "$p" <"$work/idle.in" >"$work/idle.out" &
    idle_pid=$!
    exec 7>"$work/idle.in"
    until grep -q ready "$work/idle.out" 2>/dev/null; do sleep 0.2; done
    mine="$(peak "$bin" "$config")"
    go_peak="$(peak "$work/peers" processes)"
    py_peak="$(peak /usr/bin/python3 "$root/bench/bigEndpoints/psutilProcesses.py")"
    rows+=("$(row "process/$p" "$mine" "$go_peak" "$py_peak" "$(ratio "$mine" "$go_peak"), $(ratio "$mine" "$py_peak")")")
    exec 7>&-
    wait "$idle_pid" 2>/dev/null
    idle_pid=""
    rm -f "$work/idle.in"
  done
fi

echo
echo "$(basename "$bin") on $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s\n' "${rows[@]}"
mkdir -p "$results"
printf '%s\n' "${rows[@]}" | awk '$1 ~ /\// { $1 = $1; gsub(/ +/, "\t"); print }' >"$results/big-endpoints.tsv"
exit 0
