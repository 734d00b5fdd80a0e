#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or when a file outside the logger
# includes the logger's half for other hosts (runtime/logger/hosts). The layers, top to bottom, by
# the folders under src/ they hold; the CMake libraries follow the same table.
set -euo pipefail
cd "$(dirname "$0")/../src"

layer_of() {
  case "$1" in
    main/* | app/*) echo 8 ;;
    routes/* | plugin/*) echo 7 ;;
    config/*) echo 6 ;;
    collectors/*) echo 5 ;;
    env/* | procParser/*) echo 4 ;;
    runtime/*) echo 3 ;;
    model/*) echo 2 ;;
    exception/* | json/* | utils/* | startup/*) echo 1 ;;
    *) echo 0 ;;
  esac
}

status=0
while IFS= read -r file; do
  own=$(layer_of "$file")
  if [ "$own" = 0 ]; then
    echo "check-layers: $file is in no layer" >&2
    status=1
    continue
  fi
  while IFS= read -r included; do
    [ -e "$included" ] || continue # generated or system headers
    theirs=$(layer_of "$included")
    if [ "$theirs" -gt "$own" ]; then
      echo "check-layers: $file includes $included, a higher layer" >&2
      status=1
    fi
    # The logger's half for other hosts is reached through the logger alone: the plug-in's own
    # code never selects it.
    case "$included:$file" in
      runtime/logger/hosts/*:runtime/logger/*) ;;
      runtime/logger/hosts/*)
        echo "check-layers: $file includes $included, which only other hosts use" >&2
        status=1
        ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)
exit $status
