#!/usr/bin/env bash
# Times xy2gerber against `cat` of the same input and against the stdio
# yardstick, counts instructions per point and measures peak memory; prints
# one markdown table.
#
#   bench/run.sh [ROUNDS]
#
# Builds the "bench" preset first. Needs hyperfine, valgrind and GNU time
# (tools/setup-debian bench-run). Every timed command reads the list and
# writes its own file (`cat LIST > FILE`, xy2gerber and the yardstick
# writing their photoplot): the cost of copying the files is the yardstick
# for the conversion. The files live in /dev/shm when there is one, so that
# the times are those of the programs and the page cache, not of the disk's
# writeback. Wall times are paired: each round runs the three commands in
# one hyperfine call (through the shell, whose start hyperfine subtracts),
# each round gives a ratio, and the table shows medians over the rounds.
# Run it on a quiet machine; the instruction counts (callgrind, an empty
# list's count subtracted) do not depend on load. Peak memory is measured
# writing to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
for tool in hyperfine valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (tools/setup-debian bench-run)" >&2; exit 2; }
done

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
build=$PWD/build/bench
converter=$build/xy2gerber
yardstick=$build/bench/yardstick
generate=$build/bench/make_point_list

work_root=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && work_root=/dev/shm
work=$(mktemp -d "$work_root/xy2gerber-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Total instructions of one conversion under callgrind.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$converter" "$1 /dev/null 0.5" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$work/callgrind.out"
}

: >"$work/empty.xy"
empty_count=$(instructions "$work/empty.xy")

# Sanity: on realistic lists the yardstick and xy2gerber write the same file.
"$generate" realistic 10000 >"$work/check.xy"
"$converter" "$work/check.xy $work/check.gbr 0.5"
"$yardstick" "$work/check.xy" "$work/check-yardstick.gbr" 0.5
cmp -s "$work/check.gbr" "$work/check-yardstick.gbr" ||
  echo "run.sh: warning: the yardstick's output differs from xy2gerber's" >&2

echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| list | points | input MB | cat ms | xy2gerber ms | xy2gerber / cat | yardstick ms | yardstick / cat | instructions / point | peak RSS KiB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"

row() {
  local kind=$1 points=$2 runs=$3 count_instructions=$4
  local list=$work/$kind-$points.xy
  "$generate" "$kind" "$points" >"$list"
  local megabytes
  megabytes=$(awk -v b="$(stat -c %s "$list")" 'BEGIN { printf "%.1f", b / 1e6 }')

  : >"$work/times"
  for ((round = 1; round <= rounds; round++)); do
    hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$work/round.csv" \
      "cat $list > $work/cat.out" "$converter '$list $work/out.gbr 0.5'" \
      "$yardstick $list $work/yardstick.gbr 0.5" >/dev/null
    # command,mean,stddev,median,...: medians of the three, in seconds.
    awk -F, 'NR > 1 { printf "%s ", $4 } END { print "" }' "$work/round.csv" >>"$work/times"
  done
  local cat_ms ours_ms yard_ms ours_ratio yard_ratio
  cat_ms=$(awk '{ print $1 * 1000 }' "$work/times" | median)
  ours_ms=$(awk '{ print $2 * 1000 }' "$work/times" | median)
  yard_ms=$(awk '{ print $3 * 1000 }' "$work/times" | median)
  ours_ratio=$(awk '{ print $2 / $1 }' "$work/times" | median)
  yard_ratio=$(awk '{ print $3 / $1 }' "$work/times" | median)

  local per_point="-"
  if [[ $count_instructions == yes ]]; then
    per_point=$(awk -v t="$(instructions "$list")" -v e="$empty_count" -v n="$points" \
      'BEGIN { printf "%.0f", (t - e) / n }')
  fi
  local peak
  peak=$( { /usr/bin/time -f %M "$converter" "$list /dev/null 0.5" >/dev/null; } 2>&1 | tail -n 1)

  printf '| %s | 10^%s | %s | %.1f | %.1f | %.2f | %.1f | %.1f | %s | %s |\n' \
    "$kind" "$((${#points} - 1))" "$megabytes" "$cat_ms" "$ours_ms" "$ours_ratio" "$yard_ms" "$yard_ratio" \
    "$per_point" "$peak"
  rm -f "$list" "$work"/*.out "$work"/*.gbr
}

row realistic 100000 20 yes
row realistic 1000000 5 yes
row realistic 10000000 2 no
row hard 100000 20 yes
row hard 1000000 5 yes
# The same points as other tools write them, half-unit ties, and computed
# points whose decimals all count.
for kind in decimals5 decimals6 decimals9 csv semicolons tabs mixed ties computed6; do
  row "$kind" 100000 10 yes
done
