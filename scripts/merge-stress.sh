#!/usr/bin/env bash
# Starts configuration merges of distinct keys, a few at a time, and kills each (SIGKILL) at a
# random moment of its run. Then checks what they left: the configuration is whole JSON holding
# every key whose merge answered 200, and no temporary file from before the run remains (one is
# planted). A merge killed after its last successor may leave its temporary file: those are
# counted, and the next merge removes them. Not part of CI: it runs for a minute or two.
#   merge-stress.sh [BINARY] [RUNS] [AT_ONCE]
set -euo pipefail
cd "$(dirname "$0")/.."
binary="$(realpath "${1:-build/morvath-kelvane}")"
runs="${2:-500}"
at_once="${3:-4}"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cfg="$dir/cfg.json"
printf '{"pluginPath":{"configuration":"/cfg"}}' >"$cfg"
printf '{"half' >"$cfg.tmp-Ab12Cd"
touch -d '1 hour ago' "$cfg.tmp-Ab12Cd"
touch "$dir/start"

# A merge runs for some milliseconds: the kill comes anywhere from before its start-up to after
# its answer.
merge() {
  local i="$1" body="{\"k$1\":$1}"
  printf 'POST /cfg HTTP/1.1\r\nContent-Length: %d\r\n\r\n%s' "${#body}" "$body" >"$dir/in$i"
  "$binary" "$cfg" <"$dir/in$i" >"$dir/out$i" 2>/dev/null &
  local pid=$!
  sleep "0.0$((RANDOM % 5))$((RANDOM % 10))"
  kill -KILL "$pid" 2>/dev/null || true
  local status=0
  wait "$pid" || status=$?
  echo "$status" >"$dir/status$i"
}

for ((first = 0; first < runs; first += at_once)); do
  # The shell reports every kill on standard error: not wanted here.
  for ((i = first; i < first + at_once && i < runs; i++)); do merge "$i" 2>/dev/null & done
  wait
done

killed=0 acknowledged=0 other=0
: >"$dir/acknowledged"
for ((i = 0; i < runs; i++)); do
  if [ "$(cat "$dir/status$i")" = 137 ]; then
    killed=$((killed + 1))
  elif head -c 17 "$dir/out$i" | grep -q '^HTTP/1.1 200 OK'; then
    acknowledged=$((acknowledged + 1))
    echo "k$i" >>"$dir/acknowledged"
  else
    other=$((other + 1))
  fi
done

status=0
if jq -r 'keys[]' "$cfg" >"$dir/present" 2>/dev/null; then
  missing="$(sort "$dir/acknowledged" | comm -23 - <(sort "$dir/present") | wc -l)"
  whole=yes
else
  missing="$acknowledged"
  whole=no
  status=1
fi
[ "$missing" = 0 ] || status=1
older="$(find "$dir" -maxdepth 1 -name 'cfg.json.tmp-*' ! -newer "$dir/start" | wc -l)"
[ "$older" = 0 ] || status=1
left="$(find "$dir" -maxdepth 1 -name 'cfg.json.tmp-*' -newer "$dir/start" | wc -l)"

echo "runs: $runs ($at_once at once)"
echo "killed by SIGKILL: $killed"
echo "answered 200 (acknowledged keys): $acknowledged"
echo "ended otherwise (an error answer, or a kill after exit): $other"
echo "configuration whole JSON: $whole; acknowledged keys missing: $missing"
echo "temporary files left from before the run: $older; made during the run: $left"
exit $status
