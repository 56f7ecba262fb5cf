# Cross build for Windows with MinGW-w64: Debian's g++-mingw-w64-x86-64-win32 for x86_64, or
# g++-mingw-w64-i686-win32 for i686. The .exe links libgcc and libstdc++ statically, so it
# needs no DLL beyond the system's own.

# The target, as the triple of its compiler; the processor follows from it.
set(PAIR_TARGET_TRIPLE x86_64-w64-mingw32 CACHE STRING
    "Triple of the target's MinGW-w64 compiler: x86_64-w64-mingw32 or i686-w64-mingw32")
# The win32 thread flavor: the program starts no thread, and this flavor needs no winpthread.
set(PAIR_MINGW_THREADS win32 CACHE STRING "MinGW-w64 thread flavor: win32 or posix")
# The checks of the compiler run in projects of their own, which see these only when passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAIR_TARGET_TRIPLE PAIR_MINGW_THREADS)
string(REGEX REPLACE "-.*" "" pair_processor "${PAIR_TARGET_TRIPLE}")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${pair_processor})

set(CMAKE_C_COMPILER ${PAIR_TARGET_TRIPLE}-gcc-${PAIR_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${PAIR_TARGET_TRIPLE}-g++-${PAIR_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${PAIR_TARGET_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PAIR_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static also takes winpthread from its archive should the posix flavor be chosen.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Runs the built programs under Wine, for ctest and for custom commands. The caller sets
# WINEPREFIX (one prefix, one wineserver for all runs) and usually WINEDEBUG=-all. wine64 hands
# a 32-bit program to Wine's i386 loader, which runs under qemu-i386 where the kernel runs no
# 32-bit code (`.ci/install wine32` sets that up), so wine64 runs either build.
find_program(PAIR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PAIR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PAIR_WINE64}")
endif()
