#!/usr/bin/env bash
# Whole-process time under Wine of the x86_64 and the i686 pair.exe at N = 2147483647, each
# beside minimal_win32.c built for the same architecture, the least program making the same
# file calls. One hyperfine run times them all, so that they share the machine's state and one
# persistent, warmed-up wineserver: wine64 hands the i686 programs to Wine's 32-bit loader,
# which runs under qemu-i386 here (`.ci/install wine32` sets that up).
# The architectures to time may come first, x86_64 and i686 (both when none is named); the
# arguments after them go to hyperfine, such as --export-json FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
wine64=/usr/lib/wine/wine64

arches=()
while (($#)) && [[ $1 == x86_64 || $1 == i686 ]]; do
  arches+=("$1")
  shift
done
((${#arches[@]})) || arches=(x86_64 i686)

commands=()
for arch in "${arches[@]}"; do
  build=$root/build/mingw-$arch
  [[ -f "$build/CMakeCache.txt" ]] || cmake --preset "mingw-$arch"
  cmake --build --preset "mingw-$arch"
  # The same compiler as pair.exe and the same static runtime, so only the program differs.
  "$arch-w64-mingw32-gcc-win32" -O2 -static -Wall -Wextra -Werror \
    -o "$build/minimal_win32.exe" bench/minimal_win32.c
  commands+=(-n "pair.exe $arch" "$wine64 $build/src/pair.exe"
    -n "minimal_win32.exe $arch" "$wine64 $build/minimal_win32.exe")
done

# A prefix of its own: stopping its server at the end disturbs no test run.
export WINEPREFIX=$root/build/wine-bench/wine-prefix WINEDEBUG=-all
work=$(mktemp -d)
finish() {
  timeout 60 "$root/tests/windows/wine_server.sh" stop ||
    echo "wine_whole_process.sh: the wineserver did not stop" >&2
  rm -rf "$work"
}
trap finish EXIT
"$root/tests/windows/wine_server.sh" start

cd "$work"
printf '2147483647\r\n' >pair.in
# A timing of a run that fails, or counts wrong, would mean nothing.
for arch in "${arches[@]}"; do
  rm -f pair.out
  timeout 120 "$wine64" "$root/build/mingw-$arch/src/pair.exe" </dev/null >stdout
  cmp <(printf '46475828386\r\n') pair.out
  [[ ! -s stdout ]]
done

timeout 600 hyperfine --warmup 3 --runs 30 --shell=none "${commands[@]}" "$@"
