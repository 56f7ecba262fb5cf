#!/usr/bin/env bash
# The count's first call in a fresh process, cold: bench/first_count started ROUNDS times (200
# by default) at LIMIT (2147483647 by default), and the median and quartiles of the times it
# prints. With programs named, each round starts each of them once, in turn, every round with
# another one first, so that they see the same machine; they must agree on the count. Compare
# two builds' first_count programs this way.
# Usage: bench/cold_count.sh [ROUNDS [LIMIT [[NAME=]PROGRAM...]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
limit=${2:-2147483647}
shift $(($# < 2 ? $# : 2))
(($# > 0)) || set -- "first_count=$root/build/default/bench/first_count"
names=() programs=()
for argument in "$@"; do
  if [[ "$argument" == *=* ]]; then
    names+=("${argument%%=*}") programs+=("${argument#*=}")
  else
    names+=("$(basename "$argument")") programs+=("$argument")
  fi
done
for program in "${programs[@]}"; do
  [[ -x "$program" ]] || {
    echo "cold_count.sh: $program is missing: the default build makes bench/first_count" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

load=$(cut -d' ' -f1-3 /proc/loadavg)
count=
for ((round = 0; round < rounds; ++round)); do
  for ((step = 0; step < ${#programs[@]}; ++step)); do
    index=$(((step + round) % ${#programs[@]}))
    # In an assignment, the program's status reaches set -e; a failed call times nothing.
    line=$("${programs[index]}" "$limit") || {
      echo "cold_count.sh: ${names[index]} failed at $limit" >&2
      exit 1
    }
    read -r _ counted nanoseconds <<<"$line"
    if [[ -z "$count" ]]; then
      count=$counted
    elif [[ "$counted" != "$count" ]]; then
      echo "cold_count.sh: ${names[index]} counted $counted at $limit, another $count" >&2
      exit 1
    fi
    echo "$nanoseconds" >>"$work/$index"
  done
done

echo "the first call at $limit (count $count), $rounds rounds, load average $load before," \
  "$(cut -d' ' -f1-3 /proc/loadavg) after"
printf '%-16s %12s %12s %12s\n' program "median (us)" "q1 (us)" "q3 (us)"
for ((index = 0; index < ${#programs[@]}; ++index)); do
  sort -n "$work/$index" | awk -v name="${names[index]}" '
    { times[NR] = $1 }
    END {
      printf "%-16s %12.1f %12.1f %12.1f\n", name, times[int((NR + 1) / 2)] / 1000,
        times[int((NR + 3) / 4)] / 1000, times[int((3 * NR + 3) / 4)] / 1000
    }'
done
