#!/usr/bin/env bash
# layer_test.sh: runs platform_win32_test.exe, the Windows layer's test, which
# PAIR_LAYER_TEST names, under Wine; its status is the test's verdict.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
wine_runner
named_program PAIR_LAYER_TEST
exec "$wine64" "$named"
