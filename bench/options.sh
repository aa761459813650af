#!/usr/bin/env bash
# Counts the instructions a point costs with each option against the same
# list converted without options, for every shape of list the generator
# writes, and prints one markdown table: instructions per point, and the
# ratio to the run without options in brackets.
#
#   bench/options.sh [POINTS]
#
# Builds the "bench" preset first. Needs valgrind (tools/setup-debian
# bench-run). Counts are callgrind's, all threads, an empty list's count
# with the same options subtracted; they do not depend on the machine's
# load. Lists of more than 8 MiB are shared among workers, which callgrind
# runs one at a time: the counts stay those of the work done.
set -euo pipefail
cd "$(dirname "$0")/.."

points=${1:-100000}
command -v valgrind >/dev/null || { echo "options.sh: valgrind is missing (tools/setup-debian bench-run)" >&2; exit 2; }
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
converter=$PWD/build/bench/xy2gerber
generate=$PWD/build/bench/bench/make_point_list

work=$(mktemp -d "${TMPDIR:-/tmp}/xy2gerber-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
: >"$work/empty.xy"

# Total instructions of one conversion of LIST under callgrind, with the
# options that follow.
instructions() {
  local list=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
    "$converter" "$@" "$list /dev/null 0.5" >/dev/null 2>&1 || true
  awk '/^summary:/ { print $2 }' "$work/callgrind.out"
}

# Instructions per point of LIST with the options that follow.
per_point() {
  local list=$1
  shift
  local total empty
  total=$(instructions "$list" "$@")
  empty=$(instructions "$work/empty.xy" "$@")
  awk -v t="$total" -v e="$empty" -v n="$points" 'BEGIN { printf "%.0f", (t - e) / n }'
}

option_sets=("--x2" "--units in" "--units mil" "--x2 --units mil" "--skip 1" "--comments #"
  "--strict" "--columns 1,2" "--columns 2,1")
# The placement kind puts a designator, a value and a package before X and
# Y, as placement files do: it is read with --columns 4,5 in every column.
kinds=(realistic decimals5 decimals6 decimals9 csv semicolons tabs mixed ties computed6 hard quoted
  aligned placement)

echo "Host: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); Linux $(uname -r)."
echo "Instructions per point (callgrind), $points points a list; in brackets, the ratio to no option."
echo
header="| list | no option |"
rule="|---|---:|"
for options in "${option_sets[@]}"; do
  header+=" $options |"
  rule+="---:|"
done
echo "$header"
echo "$rule"
for kind in "${kinds[@]}"; do
  list=$work/$kind.xy
  "$generate" "$kind" "$points" >"$list"
  fields=()
  [[ $kind == placement ]] && fields=(--columns 4,5)
  base=$(per_point "$list" "${fields[@]}")
  row="| $kind | $base |"
  for options in "${option_sets[@]}"; do
    [[ $kind == placement && $options == "--columns "* ]] && { row+=" - |"; continue; }
    # Word splitting makes the options' words; "#" stays one word.
    # shellcheck disable=SC2086
    count=$(per_point "$list" "${fields[@]}" $options)
    row+=" $count ($(awk -v c="$count" -v b="$base" 'BEGIN { printf "%.2f", c / b }')) |"
  done
  echo "$row"
  rm -f "$list"
done
