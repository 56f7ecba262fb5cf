#!/usr/bin/env bash
# count_budget.sh VALGRIND PROGRAM INSTRUCTIONS: runs PROGRAM once at the top of the range
# under callgrind, counting only the instructions of pair::CountPairs(int) and what it calls,
# and fails when they are more than twice INSTRUCTIONS, the count's figure of today
# (docs/performance.md). The figure does not vary from run to run; a count that sums more rows
# than it needs and still counts exactly costs many times more. The release program's whole
# run has a closer budget (whole_run_budget.sh).
set -euo pipefail
valgrind=$1
program=$(realpath "$2")
figure=$3
budget=$((2 * figure))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' >pair.in

# The one function by its full name: a pattern such as pair::CountPairs* would also match any
# function of that prefix that it calls, whose nested toggle turns the collection off again.
status=0
"$valgrind" --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
  --toggle-collect='pair::CountPairs(int)' "$program" </dev/null >stdout 2>valgrind.log || status=$?
# Only a finished, correct run counts: a run that stops early would prove nothing.
if ((status != 0)) || [[ -s stdout ]] || ! cmp -s pair.out <(printf '46475828386\r\n'); then
  cat valgrind.log >&2
  echo "count_budget: $program did not run correctly under callgrind (exit status $status)" >&2
  exit 2
fi
instructions=$(sed -n 's/^summary: \([0-9]*\)$/\1/p' callgrind.out)
if [[ -z "$instructions" ]] || ((instructions == 0)); then
  echo "count_budget: callgrind counted no instruction of pair::CountPairs(int)" >&2
  exit 2
fi
if ((instructions > budget)); then
  echo "count_budget: FAILED: the count at 2147483647 took $instructions instructions," \
    "more than twice today's $figure"
  exit 1
fi
echo "count_budget: the count at 2147483647 took $instructions instructions" \
  "(today's figure $figure, budget $budget)"
