#!/usr/bin/env bash
# Times xy2gerber against the same program built for one thread
# (XY2GERBER_THREADS=1), against `cat` of the list and against `cp` of a
# file as large as the photoplot file; counts instructions per point and
# measures peak memory; prints the host and one markdown table.
#
#   bench/run.sh [ROUNDS [OPTION...]]
#
# The options, if any, are given to both builds in every conversion
# ("bench/run.sh 5 --x2" times the current form); the rows that follow
# the realistic list's are left out then, and bench/options.sh counts
# every option on every shape.
# Builds the "bench" and "bench-one-thread" presets first. Needs hyperfine,
# valgrind and GNU time (tools/setup-debian bench-run). Every timed command
# reads its input and writes its own file. The files live in /dev/shm when
# there is one, so that the times are those of the programs and the page
# cache, not of the disk's writeback. What `cat` and `cp` cost depends on
# the host: recent coreutils copy a file inside the kernel
# (copy_file_range) where the file system allows, without passing the bytes
# through the program, so ratios to them compare hosts poorly; the ratio to
# the one-thread build does not depend on that.
#
# Wall times are paired: each round runs all commands in one hyperfine
# call (without a shell; `cat` writes through hyperfine's --output), each
# round gives a ratio, and the table shows medians over the rounds. CPU is user plus system time over the one-thread build's, both
# from hyperfine. The pinned row runs both builds on one processor
# (taskset -c 0): the program then starts no thread. Run it on a quiet
# machine; the instruction counts (callgrind, all threads, an empty list's
# count subtracted) do not depend on load. Peak memory is measured writing
# to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
shift || true
options=("$@")
for tool in hyperfine valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (tools/setup-debian bench-run)" >&2; exit 2; }
done

for preset in bench bench-one-thread; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
done
converter=$PWD/build/bench/xy2gerber
one_thread=$PWD/build/bench-one-thread/xy2gerber
generate=$PWD/build/bench/bench/make_point_list

work_root=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && work_root=/dev/shm
work=$(mktemp -d "$work_root/xy2gerber-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Total instructions of one conversion under callgrind.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$converter" "${options[@]}" "$1 /dev/null 0.5" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$work/callgrind.out"
}

: >"$work/empty.xy"
empty_count=$(instructions "$work/empty.xy")

# Sanity: both builds write the same file.
"$generate" realistic 100000 >"$work/check.xy"
"$converter" "${options[@]}" "$work/check.xy $work/check.gbr 0.5"
"$one_thread" "${options[@]}" "$work/check.xy $work/check-one.gbr 0.5"
cmp -s "$work/check.gbr" "$work/check-one.gbr" ||
  { echo "run.sh: the two builds write different files" >&2; exit 1; }
rm -f "$work"/check*

echo "Host: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) processors" \
  "for this process; Linux $(uname -r); $(cat --version | head -n 1)."
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg). Medians of $rounds paired rounds; files in $work_root;" \
  "options: ${options[*]:-none}."
echo
echo "| list | points | input MB | cat ms | cp ms | one thread ms | xy2gerber ms | / one thread | CPU / one thread | / cat | / cp | instructions / point | peak RSS KiB |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"

# row KIND POINTS RUNS COUNT_INSTRUCTIONS [PIN]: PIN "pinned" runs both
# builds under taskset -c 0.
row() {
  local kind=$1 points=$2 runs=$3 count_instructions=$4 pin=${5:-}
  local list=$work/$kind-$points.xy
  "$generate" "$kind" "$points" >"$list"
  "$one_thread" "${options[@]}" "$list $work/sized.gbr 0.5"
  local megabytes
  megabytes=$(awk -v b="$(stat -c %s "$list")" 'BEGIN { printf "%.1f", b / 1e6 }')
  local prefix=""
  [[ $pin == pinned ]] && prefix="taskset -c 0 "

  : >"$work/times"
  for ((round = 1; round <= rounds; round++)); do
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$work/round.csv" \
      --output "$work/cat.out" "cat $list" "cp $work/sized.gbr $work/cp.out" \
      "$prefix$one_thread ${options[*]} '$list $work/one.gbr 0.5'" \
      "$prefix$converter ${options[*]} '$list $work/out.gbr 0.5'" \
      >/dev/null
    # command,mean,stddev,median,user,system,...: the medians, then the
    # CPU times of the two builds, in seconds.
    awk -F, 'NR > 1 { median[NR - 1] = $4; cpu[NR - 1] = $5 + $6 }
             END { print median[1], median[2], median[3], median[4], cpu[3], cpu[4] }' \
      "$work/round.csv" >>"$work/times"
  done
  cmp -s "$work/one.gbr" "$work/out.gbr" || { echo "run.sh: the builds' files differ" >&2; exit 1; }
  local cat_ms cp_ms one_ms ours_ms
  cat_ms=$(awk '{ print $1 * 1000 }' "$work/times" | median)
  cp_ms=$(awk '{ print $2 * 1000 }' "$work/times" | median)
  one_ms=$(awk '{ print $3 * 1000 }' "$work/times" | median)
  ours_ms=$(awk '{ print $4 * 1000 }' "$work/times" | median)
  local to_one cpu to_cat to_cp
  to_one=$(awk '{ print $4 / $3 }' "$work/times" | median)
  cpu=$(awk '{ print $6 / $5 }' "$work/times" | median)
  to_cat=$(awk '{ print $4 / $1 }' "$work/times" | median)
  to_cp=$(awk '{ print $4 / $2 }' "$work/times" | median)

  local per_point="-"
  if [[ $count_instructions == yes ]]; then
    per_point=$(awk -v t="$(instructions "$list")" -v e="$empty_count" -v n="$points" \
      'BEGIN { printf "%.0f", (t - e) / n }')
  fi
  local peak
  peak=$( { /usr/bin/time -f %M "$converter" "${options[@]}" "$list /dev/null 0.5" >/dev/null; } 2>&1 | tail -n 1)

  local name=$kind
  [[ $pin == pinned ]] && name="$kind, one processor"
  printf '| %s | 10^%s | %s | %.1f | %.1f | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %s | %s |\n' \
    "$name" "$((${#points} - 1))" "$megabytes" "$cat_ms" "$cp_ms" "$one_ms" "$ours_ms" "$to_one" \
    "$cpu" "$to_cat" "$to_cp" "$per_point" "$peak"
  rm -f "$list" "$work"/*.out "$work"/*.gbr
}

row realistic 10000 100 no
row realistic 100000 20 yes
row realistic 1000000 5 yes
row realistic 1000000 5 no pinned
row realistic 10000000 2 no
if ((${#options[@]} != 0)); then
  echo
  echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)."
  exit 0
fi
row hard 100000 20 yes
row hard 1000000 5 yes
# The same points as other tools write them, half-unit ties, and computed
# points whose decimals all count.
for kind in decimals5 decimals6 decimals9 csv semicolons tabs mixed ties computed6; do
  row "$kind" 100000 10 yes
done
echo
echo "Load after: $(cut -d' ' -f1-3 /proc/loadavg)."
