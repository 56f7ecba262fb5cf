#!/usr/bin/env bash
# Whole-process time of a run at LIMIT (2147483647 by default), 200 alternating rounds (or
# ROUNDS) of: minimal_raw, which makes only the open/read/close/open/write/close/exit system
# calls with no C library; the shipped program (the release preset's static musl build); the
# developer's glibc build; minimal_posix, the same calls as minimal_raw through glibc. The ratio
# is the median of each round's ratio to minimal_raw. The two minimal programs write a constant
# count whatever the limit. The release program's count is checked against the divisor sum
# taken plainly before the timing, and valgrind's heap summary of the glibc build is shown after.
# Needs the release and the default builds. Usage: bench/whole_process.sh [ROUNDS [LIMIT]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
limit=${2:-2147483647}
release=$root/build/release/src/pair
default=$root/build/default
for file in "$release" "$default/src/pair" "$default/bench/minimal_raw" \
  "$default/bench/minimal_posix" "$default/bench/alternate_runs"; do
  [[ -x "$file" ]] || {
    echo "whole_process.sh: $file is missing: cmake --workflow --preset release, and the default build" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\r\n' "$limit" >pair.in

# The release program's count first: a timing of a wrong count would mean nothing. D(n) =
# 2 * (sum of floor(n/i) for i <= isqrt(n)) - isqrt(n)^2; awk's doubles hold it exactly.
"$release"
cmp pair.out <(awk -v n="$limit" 'BEGIN {
  root = int(sqrt(n)); while (root * root > n) root--; while ((root + 1) * (root + 1) <= n) root++
  for (i = 1; i <= root; i++) sum += int(n / i)
  printf "%.0f\r\n", 2 * sum - root * root }')

echo "at $limit, $rounds rounds, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$default/bench/alternate_runs" "$rounds" \
  "minimal_raw=$default/bench/minimal_raw" "release=$release" "default=$default/src/pair" \
  "minimal_posix=$default/bench/minimal_posix"
echo "after: load average $(cut -d' ' -f1-3 /proc/loadavg)"


valgrind --error-exitcode=1 "$default/src/pair" 2>&1 | grep -E 'total heap usage|ERROR SUMMARY'
