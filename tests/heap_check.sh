#!/usr/bin/env bash
# heap_check.sh STRACE PROGRAM: runs PROGRAM once at the top of the range under strace and fails
# if the process asked the kernel for memory. musl's allocator gets memory only by brk or
# mmap, and musl's start-up of a static program makes neither call, so none may appear.
set -euo pipefail
strace=$1
program=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' >pair.in

status=0
"$strace" -f -qq -o trace -e trace=brk,mmap,mremap "$program" </dev/null >stdout || status=$?
# Only a finished, correct run counts: a run that stops early would prove nothing.
if ((status != 0)) || [[ -s stdout ]] || ! cmp -s pair.out <(printf '46475828386\r\n'); then
  echo "heap_check: $program did not run correctly under strace (exit status $status)" >&2
  exit 2
fi
calls=$(grep -cE '^([0-9]+ +)?(brk|mmap|mremap)\(' trace || true)
if ((calls != 0)); then
  cat trace
  echo "heap_check: FAILED: $program made $calls heap call(s)"
  exit 1
fi
echo "heap_check: $program made no brk, mmap or mremap call"
