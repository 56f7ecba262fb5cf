#!/usr/bin/env bash
# batch_file_cases.sh DOCUMENT: runs the batch file count.bat that the Windows user's DOCUMENT
# shows (the block introduced by a line ending in "in a file named count.bat:") under Wine's
# cmd, on the pair.exe that PAIR_EXECUTABLE names, with the arguments of the table below typed
# after its name. A number in digits gives its count and status 0; anything else prints no
# count and ends with a status that is not 0. Before each case pair.in holds 2, which no case
# types, so that a batch file that ran pair without writing pair.in would print the count of 2. Needs WINEPREFIX, with
# a wineserver running for it, and Wine's wine64 as PAIR_RUNNER.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"

if (($# != 1)); then
  echo "usage: batch_file_cases.sh DOCUMENT" >&2
  exit 2
fi
wine_runner
named_program PAIR_EXECUTABLE
program=$named
document=$1
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"

# Each case, in fields parted by "|": a set-up typed first, what is typed after "count", what
# it prints and its status, or "fail" for no count and a status that is not 0, and what undoes
# the set-up.
# shellcheck disable=SC2016 # the $ is the hexadecimal prefix, typed as it stands
cases=(
  '|5|5 gives 10|0|'
  '|1000|1000 gives 7069|0|'
  '|0005|0005 gives 10|0|'
  '|"5"|5 gives 10|0|'
  # cmd drops a separator that stands alone, and an empty argument.
  '|5,|5 gives 10|0|'
  '|=5;|5 gives 10|0|'
  '|5 ""|5 gives 10|0|'
  '|99999999999|pair failed with error 106|106|'
  '||fail||'
  '|""|fail||'
  '|1 2|fail||'
  '|1,000|fail||'
  '|1;000|fail||'
  '|1=000|fail||'
  '|1 000|fail||'
  '|off|fail||'
  '|on|fail||'
  '|/?|fail||'
  '|-5|fail||'
  '|$FF|fail||'
  '|^^|fail||'
  '|"^"|fail||'
  '|&|fail||'
  '|%PATH%|fail||'
  '|"5&echo INJECTED"|fail||'
  '|5^&echo INJECTED|fail||'
  '|5"&echo INJECTED"|fail||'
  'del pair.out & mkdir pair.out|5|pair failed with error 5|5|rmdir pair.out'
  'del pair.in & mkdir pair.in|5|fail||rmdir pair.in'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
mkdir "$work/bin" "$work/run"
cp "$program" "$work/bin/pair.exe"
awk '
  { sub(/\r$/, "") }
  /^    / && saving { print substr($0, 5); printed = 1; next }
  printed { exit }
  /in a file named count\.bat:$/ { saving = 1 }
' "$document" | sed 's/$/\r/' >"$work/run/count.bat"
if [[ ! -s $work/run/count.bat ]]; then
  echo "batch_file_cases: $document shows no count.bat" >&2
  exit 1
fi

marker=@@pair-case@@
{
  printf '@echo off\r\nset PATH=%s;%%PATH%%\r\n' "$(windows_path "$work/bin")"
  for entry in "${cases[@]}"; do
    IFS='|' read -r setup arguments _ _ undo <<<"$entry"
    printf '>pair.in echo 2\r\n'
    [[ -z $setup ]] || printf '%s\r\n' "$setup"
    printf 'echo %s\r\ncount %s\r\necho [status %%ERRORLEVEL%%]\r\n' "$marker" "$arguments"
    [[ -z $undo ]] || printf '%s\r\n' "$undo"
  done
  printf 'echo %s\r\nexit\r\n' "$marker"
} >"$work/typed"

status=0
(cd "$work/run" && timeout 180 "$wine64" cmd <"$work/typed" >"$work/output" 2>&1) || status=$?
if ((status == 124)); then
  echo "batch_file_cases: cmd did not end within 180 s" >&2
  exit 1
fi
rest=$(tr -d '\0\r' <"$work/output")
if [[ $rest != *"$marker"* ]]; then
  echo "batch_file_cases: cmd ran nothing; it printed:" >&2
  printf '%s\n' "$rest" >&2
  exit 1
fi
rest=${rest#*"$marker"$'\n'}

failed=0
for entry in "${cases[@]}"; do
  printed=${rest%%"$marker"*}
  rest=${rest#*"$marker"$'\n'}
  IFS='|' read -r _ arguments expected_text expected_status _ <<<"$entry"
  got_status=$(sed -n 's/^\[status \(-\{0,1\}[0-9]*\)\]$/\1/p' <<<"$printed")
  shown=$(sed '/^\[status /d' <<<"$printed")
  if [[ $expected_text == fail ]]; then
    if [[ -z $got_status || $got_status == 0 || $shown == *gives* || $shown == *INJECTED* ]]; then
      echo "count $arguments: expected no count and a status that is not 0; printed:" >&2
      printf '%s\n' "$printed" | sed 's/^/    | /' >&2
      failed=1
    fi
  elif [[ $shown != "$expected_text" || $got_status != "$expected_status" ]]; then
    echo "count $arguments: expected \"$expected_text\" and status $expected_status; printed:" >&2
    printf '%s\n' "$printed" | sed 's/^/    | /' >&2
    failed=1
  fi
done
echo "batch_file_cases: $document: ${#cases[@]} cases"
((failed == 0))
