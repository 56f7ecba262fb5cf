#!/usr/bin/env bash
# Whole-process time of a run at the top of the range beside the minimal C program that makes
# the same file calls, and the heap use of one run. Needs a build of the default preset.
set -euo pipefail
build=${1:-"$(dirname "$0")/../build/default"}
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' > pair.in

hyperfine --shell=none --warmup 20 --runs 300 \
  --command-name pair "$build/src/pair" \
  --command-name minimal "$build/bench/minimal_posix"

valgrind --error-exitcode=1 "$build/src/pair" 2>&1 | grep -E 'total heap usage|ERROR SUMMARY'
od -c pair.out
