# A test build for another processor with Debian's cross compiler and its glibc, linked
# statically so that qemu-user runs it without any library of the target installed: for s390x,
# g++-s390x-linux-gnu with libc6-dev-s390x-cross. Not shipped; it runs the end-to-end suite on
# a big-endian machine.

set(PAIR_TARGET_TRIPLE s390x-linux-gnu CACHE STRING "GNU triple of the target's compiler")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAIR_TARGET_TRIPLE)
string(REGEX REPLACE "-.*" "" pair_processor "${PAIR_TARGET_TRIPLE}")

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${pair_processor})
set(CMAKE_C_COMPILER ${PAIR_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${PAIR_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${PAIR_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(PAIR_QEMU qemu-${pair_processor} NO_CMAKE_FIND_ROOT_PATH)
if(PAIR_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIR_QEMU})
endif()
