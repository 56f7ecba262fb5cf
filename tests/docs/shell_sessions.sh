#!/usr/bin/env bash
# shell_sessions.sh [--from CHECKOUT] PROGRAM DOCUMENT...: runs every shell session the
# documents show, on PROGRAM, or on the program that PAIR_EXECUTABLE names where it is set,
# and fails unless each command prints what the document shows under it.
#
# A session is a block that holds lines beginning with "$ ": in Markdown a block fenced as
# ```sh, in a manual page an .EX/.EE block (its \(aq, \- and \e read as ', - and \). Each "$ "
# line is a command, and the lines under it, up to the next one, are what it prints, standard
# output and error together, as a terminal shows them: without CRs and zero bytes. A block
# without "$ " lines shows no session (commands to build or install, which CI's own steps run).
#
# Each session runs in one bash, from its first command to its last, in a fresh empty
# directory, with PROGRAM, as pair, first on PATH. With --from, the sessions of a contributor's
# document: each runs from the top of CHECKOUT, each command must succeed, and what it shows
# under a command is a part of what it prints (times and process ids vary): each line shown
# must be in a line printed, in the order shown.
set -euo pipefail
# shellcheck source=session_output.sh
source "$(dirname "$0")/session_output.sh"

from=
if [[ ${1-} == --from ]]; then
  from=$(realpath "$2")
  shift 2
fi
if (($# < 2)); then
  echo "usage: shell_sessions.sh [--from CHECKOUT] PROGRAM DOCUMENT..." >&2
  exit 2
fi
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"
named_program PAIR_EXECUTABLE "$1"
program=$named
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$program" "$work/bin/pair"

# The sessions of document $1 into directory $2: for session S and its command C, the files
# S.C.text and S.C.shows. Fails on a block whose text comes before its first command.
extract() {
  awk -v out="$2" -v document="$1" '
    function begin() { inside = 1; session++; command = 0; before = 0 }
    function finish() {
      if (command > 0 && before > 0) {
        printf "%s:%d: a session shows output before its first command\n", document, start > "/dev/stderr"
        failed = 1
      }
      inside = 0
    }
    # A manual page: roff escapes as they print, any other one refused.
    function unescape(line) {
      gsub(/\\\(aq/, "\047", line)
      gsub(/\\-/, "-", line)
      gsub(/\\e/, "\001", line)
      if (line ~ /\\/) {
        printf "%s:%d: an escape the session reader does not know: %s\n", document, NR, line > "/dev/stderr"
        failed = 1
      }
      gsub(/\001/, "\\", line)
      return line
    }
    { sub(/\r$/, "") }
    !inside && (($0 == "```sh" && document !~ /\.[1-9]$/) || ($0 == ".EX" && document ~ /\.[1-9]$/)) {
      begin(); start = NR; next
    }
    inside && ($0 == "```" || $0 == ".EE") { finish(); next }
    !inside { next }
    {
      line = document ~ /\.[1-9]$/ ? unescape($0) : $0
      if (line ~ /^\$ /) {
        command++
        file = out "/" session "." command
        print substr(line, 3) > (file ".text")
        printf "" > (file ".shows")
        printf "%s:%d", document, NR > (file ".where")
        close(file ".text"); close(file ".where")
      } else if (command == 0) {
        before++
      } else {
        print line >> (file ".shows")
      }
    }
    END {
      if (inside) {
        printf "%s:%d: a block is not closed\n", document, start > "/dev/stderr"
        failed = 1
      }
      exit failed
    }' "$1"
}

# compare_excerpts PRINTED MARKER ITEM...: as compare_session, for a session run --from: each
# command's output ends in MARKER, a space and its exit status, which must be 0, and each line
# its ITEM.shows holds must be found, in order, within the lines it printed.
compare_excerpts() {
  local rest=$1 marker=$2 item printed status line left missing failed=0
  shift 2
  for item in "$@"; do
    if [[ $rest != *"$marker "* ]]; then
      echo "$(cat "$item.where"): \$ $(cat "$item.text")" >&2
      echo "  did not run: the session ended before it" >&2
      return 1
    fi
    printed=${rest%%"$marker "*}
    rest=${rest#*"$marker "}
    status=${rest%%$'\n'*}
    rest=${rest#*$'\n'}
    left=$printed
    missing=
    while IFS= read -r line; do
      if [[ $left != *"$line"* ]]; then
        missing=$line
        break
      fi
      left=${left#*"$line"}
    done <"$item.shows"
    if [[ $status != 0 || -n $missing ]]; then
      echo "$(cat "$item.where"): \$ $(cat "$item.text")" >&2
      [[ $status == 0 ]] || echo "  ended with status $status" >&2
      [[ -z $missing ]] || echo "  did not print, after the lines before it: $missing" >&2
      echo "  the session printed:" >&2
      printf '%s' "$printed" | sed 's/^/    | /' >&2
      failed=1
    fi
  done
  return "$failed"
}

# Runs session $2 of the extracted directory $1; prints each difference and returns 1 if any.
run_session() {
  local directory=$1 session=$2 script=$work/script output=$work/output
  local marker=$'\001@@pair-docs@@\n' commands=() command status=0 number
  for ((number = 1; ; number++)); do
    [[ -e "$directory/$session.$number.text" ]] || break
    commands+=("$directory/$session.$number")
  done
  {
    # After each command, a marker that keeps the command's status for the next one; run
    # --from, the marker shows the status too.
    if [[ -n $from ]]; then
      printf '%s\n' "mark() { local status=\$?; printf '\\001@@pair-docs@@ %d\\n' \"\$status\"; return \"\$status\"; }"
    else
      printf '%s\n' "mark() { local status=\$?; printf '\\001@@pair-docs@@\\n'; return \"\$status\"; }"
    fi
    for command in "${commands[@]}"; do
      cat "$command.text"
      echo mark
    done
  } >"$script"
  local run_in=$work/run
  rm -rf "$work/run" && mkdir "$work/run"
  [[ -z $from ]] || run_in=$from
  (cd "$run_in" && PATH="$work/bin:$PATH" LC_ALL=C timeout 60 bash --norc --noprofile "$script" \
    </dev/null >"$output" 2>&1) || status=$?
  if ((status == 124)); then
    echo "$(cat "${commands[0]}.where"): the session did not end within 60 s" >&2
    return 1
  fi
  local rest
  rest=$(tr -d '\0\r' <"$output" && printf x)
  if [[ -n $from ]]; then
    compare_excerpts "${rest%x}" "${marker%$'\n'}" "${commands[@]}"
  else
    compare_session "${rest%x}" "$marker" "the session" '$ ' "${commands[@]}"
  fi
}

failed=0
for document in "$@"; do
  directory=$work/${document//\//_}
  mkdir "$directory"
  extract "$document" "$directory" || failed=1
  sessions=0
  for session in $(find "$directory" -name '*.1.text' -printf '%f\n' | cut -d. -f1 | sort -n); do
    sessions=$((sessions + 1))
    run_session "$directory" "$session" || failed=1
  done
  if ((sessions == 0)); then
    echo "$document: shows no session" >&2
    failed=1
  fi
  echo "shell_sessions: $document: $sessions sessions"
done
exit "$failed"
