#!/usr/bin/env bash
# windows_manual.sh MANDOC SOURCE STYLE OUTPUT: writes the manual page SOURCE as OUTPUT, the
# Windows archive's manual.html: without the material between a line ".\" linux-only" and the
# next ".\" end", rendered by MANDOC as an HTML fragment, without the page's header and footer
# lines (which read as a Linux manual's), and with the stylesheet STYLE inside the file, so that
# the one file shows the same in any browser. Fails on a block that is never closed.
set -euo pipefail

if (($# != 4)); then
  echo "usage: windows_manual.sh MANDOC SOURCE STYLE OUTPUT" >&2
  exit 2
fi
mandoc=$1 source=$2 style=$3 output=$4

windows_page=$(awk -v source="$source" '
  $0 == ".\\\" linux-only" {
    if (dropping) { printf "%s:%d: linux-only inside another one\n", source, NR > "/dev/stderr"; exit 1 }
    dropping = 1; start = NR; next
  }
  $0 == ".\\\" end" && dropping { dropping = 0; next }
  !dropping { print }
  END {
    if (dropping) { printf "%s:%d: linux-only never ends\n", source, start > "/dev/stderr"; exit 1 }
  }' "$source")
fragment=$("$mandoc" -T html -O fragment <<<"$windows_page")
# mandoc writes the header and the footer each as a table of its own class.
body=$(sed -e '/^<table class="head">$/,/^<\/table>$/d' -e '/^<table class="foot">$/,/^<\/table>$/d' \
  <<<"$fragment")
if [[ $body == *'<table class="head">'* || $body == *'<table class="foot">'* ]]; then
  echo "windows_manual: $mandoc wrote the page's header or footer in a form not known here" >&2
  exit 1
fi
version=$(sed -n 's/^\.TH [^"]*"pair \([^"]*\)".*/\1/p' "$source")
[[ -n $version ]] || {
  echo "windows_manual: $source has no .TH line naming the version" >&2
  exit 1
}

{
  printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n'
  printf '<meta charset="utf-8"/>\n'
  printf '<meta name="viewport" content="width=device-width, initial-scale=1.0"/>\n'
  printf '<title>pair %s manual</title>\n<style>\n' "$version"
  cat "$style"
  printf '</style>\n</head>\n<body>\n'
  printf '<p class="title">pair %s manual</p>\n' "$version"
  printf '%s\n' "$body"
  printf '</body>\n</html>\n'
} >"$output.part"
mv "$output.part" "$output"
