#!/usr/bin/env bash
# Whole-process time of a run at the top of the range, 200 alternating rounds (or ROUNDS) of:
# minimal_raw, which makes only the open/read/close/open/write/close/exit system calls with no
# C library; the shipped program (the release preset's static musl build); the developer's
# glibc build; minimal_posix, the same calls as minimal_raw through glibc. The ratio is the
# median of each round's ratio to minimal_raw. Then valgrind's heap summary of the glibc build.
# Needs the release and the default builds. Usage: bench/whole_process.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
release=$root/build/release/src/pair
default=$root/build/default
for file in "$release" "$default/src/pair" "$default/bench/minimal_raw" "$default/bench/alternate_runs"; do
  [[ -x "$file" ]] || {
    echo "whole_process.sh: $file is missing: cmake --workflow --preset release, and the default build" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' >pair.in

"$default/bench/alternate_runs" "$rounds" \
  "minimal_raw=$default/bench/minimal_raw" "release=$release" "default=$default/src/pair" \
  "minimal_posix=$default/bench/minimal_posix"
cmp pair.out <(printf '46475828386\r\n')

valgrind --error-exitcode=1 "$default/src/pair" 2>&1 | grep -E 'total heap usage|ERROR SUMMARY'
