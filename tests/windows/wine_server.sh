#!/usr/bin/env bash
# wine_server.sh [--test] start|stop: starts a persistent wineserver for WINEPREFIX, creating
# the prefix when missing, or stops it. Each program run under that server then starts in about
# 50 ms. PAIR_RUNNER names Wine's wine64 when it is not /usr/lib/wine/wine64, and wineserver
# lies beside it; PAIR_EXECUTABLE and PAIR_HOLD_FILE, when set, name programs that must exist to
# start. With --test, as the fixture of the Windows suites, it does nothing and ends with 77
# (skipped) unless the run is under Wine (PAIR_RUNNER_KIND=wine).
set -euo pipefail

if [[ ${1-} == --test ]]; then
  shift
  # shellcheck source=../harness/named_program.sh
  source "$(dirname "$0")/../harness/named_program.sh"
  wine_runner
fi
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG--all}"
wine64="${PAIR_RUNNER:-/usr/lib/wine/wine64}"
wineserver="$(dirname "$wine64")/wineserver"
# Written once the prefix is complete, so that an interrupted creation is started over.
ready="$WINEPREFIX/.pair-prefix-ready"
# Where 32-bit Wine is installed, a complete prefix has its 32-bit DLLs too. A prefix made
# while 32-bit programs could not run has an empty syswow64, which wineboot does not mend.
wine32="${wine64%64}"
syswow64_kernel32="$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll"
complete() { [[ ! -x "$wine32" || -e "$syswow64_kernel32" ]]; }
# shellcheck source=pe_magic.sh
source "$(dirname "$0")/pe_magic.sh"

# Wine's own processes outlive the command that started them; given our standard streams they
# would keep whoever reads them waiting, so they get none.
quietly() { "$@" </dev/null >/dev/null 2>&1; }

case "${1-}" in
  start)
    for program in "${PAIR_EXECUTABLE-}" "${PAIR_HOLD_FILE-}"; do
      if [[ -n "$program" && ! -f "$program" ]]; then
        echo "wine_server.sh: $program is missing: cmake --workflow --preset mingw-x86_64 (or mingw-i686)" >&2
        exit 1
      fi
    done
    # A 32-bit program fails with no word under WINEDEBUG=-all where 32-bit code cannot run.
    if [[ -n "${PAIR_EXECUTABLE-}" && $(pe_magic "$PAIR_EXECUTABLE") == 010b ]] &&
      ! quietly "$wine32" --version; then
      echo "wine_server.sh: $wine32 does not run, nor would 32-bit Windows programs:" \
        "run .ci/install wine32 as root" >&2
      exit 1
    fi
    if [[ ! -e "$ready" ]] || ! complete; then
      rm -rf "$WINEPREFIX"
      mkdir -p "$WINEPREFIX"
      quietly timeout 180 "$wine64" wineboot --init
      quietly timeout 60 "$wineserver" -w
      if ! complete; then
        echo "wine_server.sh: the prefix has no $syswow64_kernel32, as $wine32 does not run:" \
          "run .ci/install wine32 as root" >&2
        exit 1
      fi
      touch "$ready"
    fi
    # Status 2: a server already runs for this prefix, which serves as well.
    status=0
    quietly "$wineserver" -p || status=$?
    if ((status != 0 && status != 2)); then
      echo "wine_server.sh: wineserver -p failed with status $status" >&2
      exit 1
    fi
    # The first program of a server starts Wine's background services; it is this one.
    quietly timeout 60 "$wine64" wineboot
    ;;
  stop)
    # Status 1: no server was running.
    quietly "$wineserver" -k || true
    timeout 60 "$wineserver" -w
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac
