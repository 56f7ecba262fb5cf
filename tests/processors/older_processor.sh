#!/usr/bin/env bash
# older_processor.sh: runs the program that PAIR_EXECUTABLE names under qemu-user (PAIR_RUNNER)
# on PAIR_OLDER_CPU, the processor just older than the oldest it is built for, and passes when
# that processor cannot run it: the run ends with SIGILL and writes no pair.out.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
qemu_runner
if [[ -z ${PAIR_OLDER_CPU-} ]] || ((${#runner[@]} == 0)); then
  echo "older_processor.sh: no older processor under qemu-user is named here"
  exit 77
fi
named_program PAIR_EXECUTABLE
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '1000\r\n' >"$work/pair.in"
status=0
(cd "$work" && QEMU_CPU=$PAIR_OLDER_CPU "${runner[@]}" "$named" </dev/null >stdout 2>stderr) ||
  status=$?
# 128 + SIGILL, as the shell reports a process that a signal ended.
if ((status != 132)) || [[ -e $work/pair.out ]]; then
  echo "older_processor.sh: on $PAIR_OLDER_CPU $named ended with $status," \
    "$([[ -e $work/pair.out ]] && echo "writing pair.out" || echo "with no pair.out"), not with SIGILL" >&2
  exit 1
fi
echo "older_processor.sh: on $PAIR_OLDER_CPU $named ends with SIGILL and writes no pair.out"
