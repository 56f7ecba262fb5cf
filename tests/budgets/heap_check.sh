#!/usr/bin/env bash
# heap_check.sh STRACE VARIABLE: runs the program that VARIABLE names (PAIR_EXECUTABLE, or
# PAIR_HEAP_PROBE) once at the top of the range under a tracer and fails if the process asked
# the kernel for memory. musl's allocator gets memory only by brk or mmap (mmap2 on 32-bit
# processors), and musl's start-up of a static program makes neither call, so none may appear.
# The tracer is STRACE, or for a program of another processor its runner, a qemu-user program
# (PAIR_RUNNER): strace cannot follow the emulated program's calls, qemu-user's -strace shows
# them.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
named_program "$2"
program=$named
qemu_runner
tracer=${runner[0]-$1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' >pair.in

status=0
if ((${#runner[@]})); then
  "$tracer" -strace -D trace "$program" </dev/null >stdout || status=$?
else
  "$tracer" -f -qq -o trace -e trace=brk,mmap,mremap,exit_group "$program" </dev/null >stdout ||
    status=$?
fi
# Only a finished, correct run counts: a run that stops early would prove nothing.
if ((status != 0)) || [[ -s stdout ]] || ! cmp -s pair.out <(printf '46475828386\r\n'); then
  echo "heap_check: $program did not run correctly under $tracer (exit status $status)" >&2
  exit 2
fi
# A trace that shows no call at all would prove nothing either: the run's own exit must be in it.
grep -qE '^([0-9]+ +)?exit(_group)?\(' trace || {
  cat trace
  echo "heap_check: the trace of $program under $tracer shows none of its calls" >&2
  exit 2
}
calls=$(grep -cE '^([0-9]+ +)?(brk|mmap2?|mremap)\(' trace || true)
if ((calls != 0)); then
  cat trace
  echo "heap_check: FAILED: $program made $calls heap call(s)"
  exit 1
fi
echo "heap_check: $program made no brk, mmap, mmap2 or mremap call"
