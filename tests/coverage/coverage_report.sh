#!/usr/bin/env bash
# coverage_report.sh GCOVR GCOV SOURCE BUILD [WINDOWS_BUILD WINDOWS_GCOV]: the line and branch
# coverage of every file of SOURCE/src/ by the counts that BUILD's test runs left, and of the
# Windows layer by those that WINDOWS_BUILD's programs left under Wine. Writes the HTML report to
# BUILD/report/index.html and prints one line per file. A report, not a gate: it fails only
# when no report can be made.
set -euo pipefail
(($# == 4 || $# == 6)) || {
  echo "usage: coverage_report.sh GCOVR GCOV SOURCE BUILD [WINDOWS_BUILD WINDOWS_GCOV]" >&2
  exit 2
}
gcovr=$1
gcov=$2
source=$(realpath "$3")
build=$(realpath "$4")
report=$build/report
rm -rf "$report"
mkdir -p "$report"
cd "$source"

# Branches that only an exception or the compiler's own code could take are left out. Only
# the directories of the program's objects are searched: the build also holds the Wine prefix,
# whose drive Z: leads to the whole file system.
options=(--root "$source" --exclude-throw-branches --exclude-unreachable-branches -j 2)
tracefiles=()
if (($# == 6)); then
  windows=$(realpath "$5")
  # MinGW-w64's gcov reads the Windows build's counts. Of src/ only the layer is counted
  # there: every other file is the Linux build's to count.
  "$gcovr" "${options[@]}" --gcov-executable "$6" \
    --filter 'src/platform/(platform_win32|windows_calls_system)\.cpp' \
    --json "$report/windows.json" "$windows/src" "$windows/tests/windows"
  tracefiles+=(--add-tracefile "$report/windows.json")
fi
"$gcovr" "${options[@]}" --gcov-executable "$gcov" --filter 'src/' --json "$report/linux.json" \
  "$build/src"
tracefiles+=(--add-tracefile "$report/linux.json")

"$gcovr" --root "$source" "${tracefiles[@]}" --html-details "$report/index.html" \
  --html-title "pair: coverage of src/" --csv "$report/summary.csv"
# One line per file, with the columns the summary's first line names.
awk -F, -v html="$report/index.html" '
  function percent(covered, total) {
    return total ? sprintf("%5.1f%%", 100 * covered / total) : "    -"
  }
  function show(name, lines, linesCovered, branches, branchesCovered) {
    printf "coverage: %-38s lines %4d/%-4d %s   branches %4d/%-4d %s\n", name, linesCovered,
      lines, percent(linesCovered, lines), branchesCovered, branches,
      percent(branchesCovered, branches)
  }
  NR == 1 {
    for (i = 1; i <= NF; ++i) column[$i] = i
    next
  }
  {
    show($column["filename"], $column["line_total"], $column["line_covered"],
      $column["branch_total"], $column["branch_covered"])
    lines += $column["line_total"]
    linesCovered += $column["line_covered"]
    branches += $column["branch_total"]
    branchesCovered += $column["branch_covered"]
  }
  END {
    show("all of src/", lines, linesCovered, branches, branchesCovered)
    print "coverage: line by line in " html
  }' "$report/summary.csv"
if (($# == 6)); then
  echo "coverage: the Windows layer as the x86_64 MinGW-w64 build ran under Wine ($windows)"
fi
