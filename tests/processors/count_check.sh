#!/usr/bin/env bash
# count_check.sh FIRST LAST: runs pair_count_check, which PAIR_COUNT_CHECK names, on the limits
# FIRST to LAST, under the runner of another processor's program (PAIR_RUNNER, qemu-user) where
# there is one; its status is the test's verdict. A window of limits above PAIR_EXACT_TO, when
# that is set, is left out (skipped), but for the top 5000.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
named_program PAIR_COUNT_CHECK
if [[ -n ${PAIR_EXACT_TO-} ]] && (($1 > PAIR_EXACT_TO && $1 < 2147483647 - 4999)); then
  echo "count_check.sh: this suite holds the count exact up to $PAIR_EXACT_TO, and for the top"
  exit 77
fi
qemu_runner
exec "${runner[@]}" "$named" "$1" "$2"
