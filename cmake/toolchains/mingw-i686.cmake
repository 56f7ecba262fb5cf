# Cross build for i686 Windows with MinGW-w64 (Debian's g++-mingw-w64-i686-win32).
# The .exe links libgcc and libstdc++ statically, so it needs no DLL beyond the system's own.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(PAIR_MINGW_TRIPLE i686-w64-mingw32)
# The win32 thread flavor: the program starts no thread, and this flavor needs no winpthread.
set(PAIR_MINGW_THREADS win32 CACHE STRING "MinGW-w64 thread flavor: win32 or posix")

set(CMAKE_C_COMPILER ${PAIR_MINGW_TRIPLE}-gcc-${PAIR_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${PAIR_MINGW_TRIPLE}-g++-${PAIR_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${PAIR_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PAIR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static also takes winpthread from its archive should the posix flavor be chosen.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Runs the built programs under Wine, for ctest and for custom commands: wine64 hands a 32-bit
# program to Wine's i386 loader, which runs under qemu-i386 where the kernel runs no 32-bit
# code (.ci/install-wine32 sets that up). The caller sets WINEPREFIX, as for x86_64.
find_program(PAIR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PAIR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PAIR_WINE64}")
endif()

