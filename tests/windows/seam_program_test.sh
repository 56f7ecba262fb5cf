#!/usr/bin/env bash
# seam_program_test.sh: pair_seam.exe (PAIR_SEAM_EXECUTABLE) as a test drives it, through the
# environment: a run with no plan logs every call and works as pair.exe does, a planned failure
# shows in the report, the file and the log, and an ill-formed plan stops the run with 125
# before its first call. Runs under the suite's persistent wineserver.
set -euo pipefail
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
wine_runner
named_program PAIR_SEAM_EXECUTABLE
program=$named
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "seam_program_test: $*" >&2
  failures=$((failures + 1))
}

# run NAME PLAN: runs the program in a fresh directory holding pair.in with 1000, PLAN as
# PAIR_SEAM_PLAN ("-" for none) and the log to the file log; standard output and error go to
# files, since one of Wine's processes could hold a pipe open.
run() {
  local directory="$work/$1"
  mkdir "$directory"
  printf '1000\r\n' >"$directory/pair.in"
  status=0
  if [[ "$2" == - ]]; then
    (cd "$directory" && env -u PAIR_SEAM_PLAN PAIR_SEAM_LOG=log timeout 120 "$wine64" "$program" \
      </dev/null >stdout 2>stderr) || status=$?
  else
    (cd "$directory" && PAIR_SEAM_PLAN=$2 PAIR_SEAM_LOG=log timeout 120 "$wine64" "$program" \
      </dev/null >stdout 2>stderr) || status=$?
  fi
  cd "$directory"
}

# expect_log NAME: the log is exactly the lines on standard input.
expect_log() {
  if ! diff <(cat) log >"$work/diff"; then
    fail "$1: the log differs from the expected one (< expected, > logged): $(cat "$work/diff")"
  fi
}

run no_plan -
((status == 0)) || fail "no plan: status $status"
cmp -s <(printf '7069\r\n') pair.out || fail "no plan: pair.out is $(od -c pair.out)"
[[ ! -s stdout ]] || fail "no plan: wrote $(od -c stdout)"
expect_log "no plan" <<'EOF'
CreateFileA("pair.in", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) = pair.in
ReadFile(pair.in, 128) = TRUE 6
CloseHandle(pair.in) = TRUE
CreateFileA("pair.out", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS) = pair.out
GetFileType(pair.out) = 1
WriteFile(pair.out, 6) = TRUE 6
CloseHandle(pair.out) = TRUE
ExitProcess(0) = ?
EOF

# The write-out fails after 5 of its 6 bytes: the file is cut back to nothing, the report
# goes out in two writes, and the status is the write's code.
run write_fails WriteFile:1:112:5
((status == 112)) || fail "WriteFile:1:112:5: status $status"
cmp -s <(printf 'Runtime error 112 at 00000006\0\r\n') stdout ||
  fail "WriteFile:1:112:5: the report is $(od -c stdout)"
[[ -f pair.out && ! -s pair.out ]] || fail "WriteFile:1:112:5: pair.out is not empty"
expect_log WriteFile:1:112:5 <<'EOF'
CreateFileA("pair.in", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING) = pair.in
ReadFile(pair.in, 128) = TRUE 6
CloseHandle(pair.in) = TRUE
CreateFileA("pair.out", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS) = pair.out
GetFileType(pair.out) = 1
WriteFile(pair.out, 6) = FALSE 5 (error 112) (INJECTED)
GetLastError() = 112
SetFilePointerEx(pair.out, 0, FILE_BEGIN) = TRUE
SetEndOfFile(pair.out) = TRUE
GetStdHandle(STD_OUTPUT_HANDLE) = stdout
WriteFile(stdout, 30) = TRUE 30
GetStdHandle(STD_OUTPUT_HANDLE) = stdout
WriteFile(stdout, 2) = TRUE 2
ExitProcess(112) = ?
EOF

# An ill-formed plan, or an empty one, stops the run before anything is opened.
plans=('WriteFile:1:112:5,' 'SetEndOfFile:1:38:2' 'GetLastError:1:5' '')
for index in "${!plans[@]}"; do
  plan=${plans[index]}
  run "ill_formed_$index" "$plan"
  ((status == 125)) || fail "plan '$plan': status $status, not 125"
  if [[ $(wc -l <stderr) != 1 ]] || ! grep -q 'PAIR_SEAM_PLAN is ill-formed' stderr; then
    fail "plan '$plan': standard error is $(od -c stderr)"
  fi
  [[ ! -e pair.out && ! -e log && ! -s stdout ]] ||
    fail "plan '$plan': the run went on"
done

((failures == 0)) || exit 1
echo "seam_program_test: $program: all cases passed"
