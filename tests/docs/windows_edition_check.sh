#!/usr/bin/env bash
# windows_edition_check.sh [--crlf] FILE...: the Windows user's documents speak to a Windows
# user: no Linux call (fcntl, lockf, flock, a name such as open(2)), no Linux command (printf,
# od, tr, man, dpkg, sudo...), no Linux path (/dev/...) and no errno name (as the system's
# headers name them), and no line with a lone digit right before ">", which cmd would take for
# a handle number (a longer number, as in "echo 1000>pair.in", reaches the file). An HTML file
# is read as its text, each block element a paragraph of its own, and must carry its
# stylesheet in its head, with a line length set, and no manual page header. A .txt file is
# plain ASCII, and with --crlf every line of it ends with CR LF, as in the .zip.
set -euo pipefail

crlf=0
if [[ ${1-} == --crlf ]]; then
  crlf=1
  shift
fi
if (($# == 0)); then
  echo "usage: windows_edition_check.sh [--crlf] FILE..." >&2
  exit 2
fi

# Every errno name the kernel's headers define, and the C library's alias ENOTSUP.
errnos=$(sed -n 's/^#define[[:space:]]\{1,\}\(E[A-Z0-9]\{1,\}\)[[:space:]].*/\1/p' \
  /usr/include/asm-generic/errno-base.h /usr/include/asm-generic/errno.h | sort -u)
if (($(wc -l <<<"$errnos") < 100)); then
  echo "windows_edition_check: the kernel's errno headers name only: $errnos" >&2
  exit 2
fi
errnos="$errnos ENOTSUP"

failed=0
for file in "$@"; do
  if [[ $file == *.txt ]]; then
    if LC_ALL=C grep -nP '[^\t\r\x20-\x7e]' "$file" >&2; then
      echo "$file: the lines above hold bytes that are not plain ASCII" >&2
      failed=1
    fi
    if ((crlf)) && LC_ALL=C grep -nvP '\r$' "$file" >&2; then
      echo "$file: the lines above do not end with CR LF" >&2
      failed=1
    fi
  fi
  # The text, a paragraph per blank-line-separated run; HTML without its head and tags.
  if [[ $file == *.html ]]; then
    text=$(tr '\n' ' ' <"$file" |
      sed -e 's|<head>.*</head>||' \
        -e 's#<\(p\|dt\|dd\|h[1-6]\|pre\|div\|tr\|table\|dl\|section\|li\|ul\|br\)\b[^>]*>#\n\n#g' \
        -e 's#</\(p\|dt\|dd\|h[1-6]\|pre\|div\|tr\|table\|dl\|section\|li\|ul\)>#\n\n#g' \
        -e 's/<[^>]*>//g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g')
  else
    text=$(tr -d '\r' <"$file")
  fi
  if [[ $file == *.html ]]; then
    head=$(tr '\n' ' ' <"$file" | sed -n 's|.*<head>\(.*\)</head>.*|\1|p')
    if [[ $head != *"<style>"*max-width:*"</style>"* ]]; then
      echo "$file: its head holds no stylesheet that sets the line length (max-width)" >&2
      failed=1
    fi
    if grep -q -e 'class="head"' -e 'User Commands' "$file"; then
      echo "$file: it shows the manual page's header (\"User Commands\")" >&2
      failed=1
    fi
  fi
  awk -v file="$file" -v errnos="$errnos" '
    BEGIN {
      split(errnos, names, /[ \n]+/)
      for (i in names) if (names[i] != "") words[names[i]]
      split("fcntl lockf flock ioctl fsync printf od tr man cat sync tail chmod dpkg sudo apt apt-get", linux, " ")
      for (i in linux) words[linux[i]]
      RS = ""
    }
    {
      paragraph = $0
      hits = ""
      for (word in words) {
        if (match(paragraph, "(^|[^A-Za-z0-9_-])" word "([^A-Za-z0-9_-]|$)")) hits = hits " " word
      }
      # A manual page reference such as open(2) or od(1), and a Linux path.
      if (match(paragraph, /[A-Za-z_][A-Za-z0-9_]*\([1-8]\)/)) {
        hits = hits " " substr(paragraph, RSTART, RLENGTH)
      }
      if (match(paragraph, /(^|[^A-Za-z0-9_.])\/(dev|usr|etc|proc|tmp|bin)(\/|[^A-Za-z0-9_]|$)/)) {
        hits = hits " " substr(paragraph, RSTART, RLENGTH)
      }
      if (hits != "") {
        printf "%s: Linux words (%s ) in:\n%s\n\n", file, hits, paragraph > "/dev/stderr"
        failed = 1
      }
    }
    END { exit failed }' <<<"$text" || failed=1
  if grep -nE '(^|[^0-9])[0-9]>' <<<"$text" >&2; then
    echo "$file: the lines above have a lone digit right before \">\", which cmd takes for a handle number" >&2
    failed=1
  fi
done
exit "$failed"
