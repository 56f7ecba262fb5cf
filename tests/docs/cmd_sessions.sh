#!/usr/bin/env bash
# cmd_sessions.sh VERSION DOCUMENT...: runs the cmd sessions and batch files that the Windows
# user's documents show, under Wine's cmd, on the pair.exe that PAIR_EXECUTABLE names, and fails
# unless each command prints what the document shows under it.
#
# In the document a block is a run of lines indented by four spaces. A block whose first line
# begins with a cmd prompt, such as "C:\count> ", is a session: each prompt line is a command,
# typed after the prompt, and the lines under it, up to the next one, are what cmd shows,
# standard output and error together, without CRs and zero bytes. A block whose introducing
# line ends with "in a file named NAME.bat:" is that batch file, saved in cmd's current folder
# at that point. Other blocks, such as lists and PowerShell's lines (no PowerShell runs here),
# are not read. In a manual page (a DOCUMENT named *.1), the sessions are the .EX blocks between
# a line ".\" windows-only" and the next ".\" end", their \e, \- and \(aq read as \, - and '.
#
# All sessions run in the documents' order in one cmd that reads the commands as typed, as for
# a reader who follows the document from the top. The program lies where the .zip puts it when
# unpacked into C:\, pair-VERSION-windows\ARCH\bin, ARCH as its PE header says; for i686 the
# commands name i686 in place of x86_64, as the document tells users of 32-bit Windows. The
# folders that the sessions make with "mkdir C:\NAME" are removed before and after. Needs
# WINEPREFIX, with a wineserver running for it, and Wine's wine64 as PAIR_RUNNER.
set -euo pipefail
# shellcheck source=session_output.sh
source "$(dirname "$0")/session_output.sh"
# shellcheck source=../harness/named_program.sh
source "$(dirname "$0")/../harness/named_program.sh"

if (($# < 2)); then
  echo "usage: cmd_sessions.sh VERSION DOCUMENT..." >&2
  exit 2
fi
wine_runner
named_program PAIR_EXECUTABLE
program=$named
version=$1
shift
documents=("$@")
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
c_drive=$(realpath "$WINEPREFIX/dosdevices/c:")

# shellcheck source=../windows/pe_magic.sh
source "$(dirname "$0")/../windows/pe_magic.sh"
case $(pe_magic "$program") in
  020b) arch=x86_64 ;;
  010b) arch=i686 ;;
  *)
    echo "cmd_sessions: $program is no Windows program" >&2
    exit 2
    ;;
esac

work=$(mktemp -d)
installed=$c_drive/pair-$version-windows
made=()
clean_up() {
  rm -rf "$work" "$installed"
  local folder
  for folder in "${made[@]}"; do
    rm -rf "${c_drive:?}/$folder"
  done
}
trap clean_up EXIT
# What a path on Linux is under Wine: the Z: drive is /.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# A manual page as the text reader below reads a document: each line of a windows-only .EX
# block indented by four spaces, every other line blank, so that line numbers stay the same.
as_text() {
  if [[ $1 != *.1 ]]; then
    cat "$1"
    return
  fi
  awk '
    $0 == ".\\\" windows-only" { windows = 1; print ""; next }
    $0 == ".\\\" end" { windows = 0; print ""; next }
    windows && $0 == ".EX" { example = 1; print ""; next }
    example && $0 == ".EE" { example = 0; print ""; next }
    example {
      line = $0
      gsub(/\\\(aq/, "\047", line); gsub(/\\-/, "-", line); gsub(/\\e/, "\\", line)
      print "    " line
      next
    }
    { print "" }' "$1"
}

# The documents' items, in order, into $work/items: for item N, N.kind ("command" or "file"),
# N.text (the command, or the file's name), N.where, N.shows (what the command shows; nothing
# for a file, whose copy prints nothing), and for a file N.content (its lines).
mkdir "$work/items"
for document in "${documents[@]}"; do
  as_text "$document" >"$work/document"
  awk -v out="$work/items" -v document="$document" -v n="$(find "$work/items" -name '*.kind' | wc -l)" '
  function item(kind, text) {
    n++
    found = 1
    file = out "/" n
    printf "%s", kind > (file ".kind"); close(file ".kind")
    printf "%s", text > (file ".text"); close(file ".text")
    printf "%s:%d", document, NR > (file ".where"); close(file ".where")
    printf "" > (file ".shows"); close(file ".shows")
    if (kind == "file") { printf "" > (file ".content"); close(file ".content") }
  }
  { sub(/\r$/, "") }
  /^    / {
    line = substr($0, 5)
    if (!inside) {
      inside = 1
      if (line ~ /^[A-Z]:\\[^>]*> /) {
        kind = "session"
      } else if (introduction ~ /in a file named [A-Za-z0-9_-]+\.bat:$/) {
        kind = "file"
        name = introduction
        sub(/.* /, "", name)
        sub(/:$/, "", name)
        item("file", name)
      } else {
        kind = "other"
      }
    }
    if (kind == "session" && line ~ /^[A-Z]:\\[^>]*> /) {
      command = line
      sub(/^[A-Z]:\\[^>]*> /, "", command)
      item("command", command)
    } else if (kind == "session") {
      print line >> (file ".shows")
    } else if (kind == "file") {
      print line >> (file ".content")
    }
    next
  }
  { inside = 0 }
  /[^ ]/ { introduction = $0 }
  END { if (!found) { printf "%s: shows no cmd session\n", document > "/dev/stderr"; exit 1 } }
' "$work/document"
done

count=$(find "$work/items" -name '*.kind' | wc -l)
commands=0
for ((n = 1; n <= count; n++)); do
  if [[ $(cat "$work/items/$n.kind") == command ]]; then
    text=$(cat "$work/items/$n.text")
    [[ $arch == x86_64 ]] || text=${text//x86_64/$arch}
    printf '%s' "$text" >"$work/items/$n.text"
    if [[ $text =~ ^mkdir\ C:\\([A-Za-z0-9_.-]+)$ ]]; then
      made+=("${BASH_REMATCH[1]}")
    fi
    commands=$((commands + 1))
  else
    # The batch file as Notepad saves it, with CR LF.
    sed 's/$/\r/' "$work/items/$n.content" >"$work/items/$n.saved"
  fi
done
for folder in "${made[@]}"; do
  rm -rf "${c_drive:?}/$folder"
done
mkdir -p "$installed/$arch/bin"
cp "$program" "$installed/$arch/bin/pair.exe"

# The commands as typed, each followed by a marker, which leaves %ERRORLEVEL% as it is; what
# comes before the first marker is cmd's greeting.
marker=@@pair-docs@@
{
  printf '@echo off\r\necho %s\r\n' "$marker"
  for ((n = 1; n <= count; n++)); do
    if [[ $(cat "$work/items/$n.kind") == command ]]; then
      printf '%s\r\n' "$(cat "$work/items/$n.text")"
    else
      printf 'copy /y "%s" "%s" >nul\r\n' "$(windows_path "$work/items/$n.saved")" \
        "$(cat "$work/items/$n.text")"
    fi
    printf 'echo %s\r\n' "$marker"
  done
  printf 'exit\r\n'
} >"$work/typed"

mkdir "$work/run"
status=0
(cd "$work/run" && timeout 180 "$wine64" cmd <"$work/typed" >"$work/output" 2>&1) || status=$?
if ((status == 124)); then
  echo "cmd_sessions: cmd did not end within 180 s" >&2
  exit 1
fi

rest=$(tr -d '\0\r' <"$work/output" && printf x)
rest=${rest%x}
if [[ $rest != *"$marker"$'\n'* ]]; then
  echo "cmd_sessions: cmd ran nothing; it printed:" >&2
  printf '%s\n' "$rest" >&2
  exit 1
fi
items=()
for ((n = 1; n <= count; n++)); do
  items+=("$work/items/$n")
done
failed=0
compare_session "${rest#*"$marker"$'\n'}" "$marker"$'\n' cmd '' "${items[@]}" || failed=1
echo "cmd_sessions: ${documents[*]}: $commands commands on $arch pair.exe"
# The status: 0 only when every command showed what the document shows.
((failed == 0))
