#!/usr/bin/env bash
# windows_edition_check.sh [--crlf] FILE...: the Windows user's documents speak to a Windows
# user: no dpkg, sudo, "man pair", /dev/null or errno name (as the system's headers name them)
# outside a paragraph that says it is about Linux, and no line with a digit right before ">",
# which cmd would take for a handle number. A paragraph is a run of lines between blank lines;
# an HTML file is read as its text, each block element a paragraph of its own. A .txt file is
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
  awk -v file="$file" -v errnos="$errnos" '
    BEGIN {
      split(errnos, names, /[ \n]+/)
      words["dpkg"]; words["sudo"]; words["man pair"]; words["/dev/null"]
      for (i in names) if (names[i] != "") words[names[i]]
      RS = ""
    }
    {
      paragraph = $0
      if (paragraph ~ /Linux/) next
      for (word in words) {
        if (match(paragraph, "(^|[^A-Za-z0-9_])" word "([^A-Za-z0-9_]|$)")) {
          printf "%s: \"%s\" in a paragraph that does not say it is about Linux:\n%s\n\n", file, word, paragraph > "/dev/stderr"
          failed = 1
        }
      }
    }
    END { exit failed }' <<<"$text" || failed=1
  if grep -n '[0-9]>' <<<"$text" >&2; then
    echo "$file: the lines above have a digit right before \">\", which cmd takes for a handle number" >&2
    failed=1
  fi
done
exit "$failed"
