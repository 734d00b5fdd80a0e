#!/usr/bin/env bash
# Plots a whole-process benchmark table (bench/run.sh writes it) as PNG images with gnuplot:
#   routes.png   each row's median time beside its floor's, on a logarithmic scale
#   process.png  the process route's time and its floor's against the number of extra processes
#                (only when the table has process rows)
#
#   bench/plot.sh TABLE DIRECTORY
#
# TABLE: one row per line, tab-separated: row label, plug-in ms, floor ms; the process rows are
# labelled process/<extra processes>.
set -euo pipefail
table="$1" out="$2"
command -v gnuplot >/dev/null || bash "$(dirname "$0")/../scripts/install-deps.sh"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
title="$(date -u +%Y-%m-%d), $(nproc) cores"

gnuplot <<EOF
set terminal pngcairo size 1000,520 font "sans,10"
set output "$out/routes.png"
set title "Whole-process median time per request, plug-in and floor ($title)"
set datafile separator "\t"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set logscale y
set ylabel "ms (log scale)"
set xtics rotate by -30 noenhanced
set key top left
set grid ytics
plot "$table" using 2:xtic(1) title "plug-in", "" using 3 title "floor"
EOF

awk -F'\t' '$1 ~ /^process\// { sub("process/", "", $1); print $1 "\t" $2 "\t" $3 }' "$table" |
  sort -n >"$work/process"
if [ -s "$work/process" ]; then
  gnuplot <<EOF
set terminal pngcairo size 800,480 font "sans,10"
set output "$out/process.png"
set title "Process route against the number of extra processes ($title)"
set datafile separator "\t"
set xlabel "extra idle processes"
set ylabel "median ms per request"
set key top left noenhanced
set grid
set yrange [0:*]
plot "$work/process" using 1:2 with linespoints title "plug-in", \
     "" using 1:3 with linespoints title "floor (bench/process_floor)"
EOF
fi
echo "bench: plots in $out" >&2
