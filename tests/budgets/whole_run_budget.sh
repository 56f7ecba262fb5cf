#!/usr/bin/env bash
# whole_run_budget.sh VALGRIND INSTRUCTIONS MISPREDICTED: runs the release program, which
# PAIR_EXECUTABLE names, once at the top of the range under cachegrind's branch simulator,
# start-up and exit included, and fails when the run takes more than 10% over INSTRUCTIONS or
# 25% over MISPREDICTED branches, today's figures (docs/performance.md). Neither varies from run to
# run; a count whose branches turn on the limit mispredicts thousands of times. The run has an
# empty environment, which musl's start-up would otherwise walk.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
named_program PAIR_EXECUTABLE
program=$named
valgrind=$1
instructionFigure=$2
mispredictedFigure=$3
instructionBudget=$((instructionFigure + instructionFigure / 10))
mispredictedBudget=$((mispredictedFigure + mispredictedFigure / 4))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '2147483647\r\n' >pair.in

status=0
env -i "$valgrind" --tool=cachegrind --branch-sim=yes --cache-sim=no \
  --cachegrind-out-file="$work/cachegrind.out" "$program" </dev/null >stdout 2>valgrind.log ||
  status=$?
# Only a finished, correct run counts: a run that stops early would prove nothing.
if ((status != 0)) || [[ -s stdout ]] || ! cmp -s pair.out <(printf '46475828386\r\n'); then
  cat valgrind.log >&2
  echo "whole_run_budget: $program did not run correctly under cachegrind (exit status $status)" >&2
  exit 2
fi
# The totals line: instructions, conditional branches and their mispredictions, indirect
# branches and theirs, in the order of the events line.
events=$(sed -n 's/^events: //p' cachegrind.out)
totals=$(sed -n 's/^summary: //p' cachegrind.out)
if [[ "$events" != "Ir Bc Bcm Bi Bim" ]]; then
  echo "whole_run_budget: cachegrind counted '$events', not Ir Bc Bcm Bi Bim" >&2
  exit 2
fi
read -r instructions _ conditionalMispredicted _ indirectMispredicted <<<"$totals"
mispredicted=$((conditionalMispredicted + indirectMispredicted))
echo "whole_run_budget: the run at 2147483647 took $instructions instructions" \
  "(today's figure $instructionFigure, budget $instructionBudget) and mispredicted" \
  "$mispredicted branches (today's figure $mispredictedFigure, budget $mispredictedBudget)"
failed=0
if ((instructions > instructionBudget)); then
  echo "whole_run_budget: FAILED: $instructions instructions, more than 10% over $instructionFigure"
  failed=1
fi
if ((mispredicted > mispredictedBudget)); then
  echo "whole_run_budget: FAILED: $mispredicted mispredicted branches, more than 25% over" \
    "$mispredictedFigure"
  failed=1
fi
exit "$failed"
