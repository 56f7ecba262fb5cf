#!/usr/bin/env bash
# Whole-process time under Wine of the x86_64 pair.exe at N = 2147483647, beside
# minimal_win32.c, the least program making the same file calls. One hyperfine run times both,
# so that they share the machine's state and one persistent, warmed-up wineserver.
# Extra arguments go to hyperfine, such as --export-json FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/mingw-x86_64
wine64=/usr/lib/wine/wine64

[[ -f "$build/CMakeCache.txt" ]] || cmake --preset mingw-x86_64
cmake --build --preset mingw-x86_64
# The same compiler as pair.exe and the same static runtime, so only the program differs.
x86_64-w64-mingw32-gcc-win32 -O2 -static -Wall -Wextra -Werror \
  -o "$build/minimal_win32.exe" bench/minimal_win32.c

# A prefix of its own: stopping its server at the end disturbs no test run.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
work=$(mktemp -d)
finish() {
  timeout 60 "$root/tests/wine_server.sh" stop ||
    echo "wine_whole_process.sh: the wineserver did not stop" >&2
  rm -rf "$work"
}
trap finish EXIT
"$root/tests/wine_server.sh" start

cd "$work"
printf '2147483647\r\n' >pair.in
# A timing of a run that fails, or counts wrong, would mean nothing.
timeout 60 "$wine64" "$build/src/pair.exe" </dev/null >stdout
cmp <(printf '46475828386\r\n') pair.out
[[ ! -s stdout ]]

timeout 600 hyperfine --warmup 3 --runs 30 --shell=none \
  -n pair.exe "$wine64 $build/src/pair.exe" \
  -n minimal_win32.exe "$wine64 $build/minimal_win32.exe" \
  "$@"
