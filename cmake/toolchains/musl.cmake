# The shipped Linux programs: g++ for the target against Debian's musl for it, as the target's
# row of cmake/processors.txt names them and `.ci/install ARCHITECTURE` installs them, linked
# statically. musl has no C++ runtime, and the program needs none: it uses only header-only
# parts of the C++ library, without exceptions or RTTI, so libstdc++'s headers serve over musl's
# C headers. A static musl program starts with two system calls and touches few pages, and
# start-up is most of what a run costs.

# The target: its row of cmake/processors.txt, by its Debian architecture. The row gives the
# compiler's GNU triple, the processor as `uname -m` names it there (which names the Linux
# archive), the qemu-user program that runs its programs on this machine, and its own flags.
set(PAIR_ARCHITECTURE amd64 CACHE STRING "The target's row of cmake/processors.txt")
include(${CMAKE_CURRENT_LIST_DIR}/../processors.cmake)
pair_processor(${PAIR_ARCHITECTURE} pair_target)
set(pair_processor ${pair_target_uname})
# Debian's musl lies in /usr; a musl built from Debian's source package, where Debian has none
# for the processor, in /usr/local.
set(pair_musl_prefix /usr)
if(pair_target_musl MATCHES "^source:")
  set(pair_musl_prefix /usr/local)
endif()
set(PAIR_MUSL_INCLUDE ${pair_musl_prefix}/include/${pair_target_musl-dir} CACHE PATH
    "musl's C headers")
set(PAIR_MUSL_LIB ${pair_musl_prefix}/lib/${pair_target_musl-dir} CACHE PATH
    "musl's crt*.o and libc.a")
# The checks of the compiler run in projects of their own, which see these only when passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAIR_ARCHITECTURE PAIR_MUSL_INCLUDE PAIR_MUSL_LIB)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${pair_processor})
set(CMAKE_C_COMPILER ${pair_target_triple}-gcc)
set(CMAKE_CXX_COMPILER ${pair_target_triple}-g++)
# A program for another processor runs under qemu-user, for custom commands such as run-example.
if(NOT pair_processor STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  find_program(PAIR_QEMU ${pair_target_qemu})
  if(PAIR_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PAIR_QEMU})
  endif()
endif()

if(NOT EXISTS ${PAIR_MUSL_INCLUDE}/stdio.h OR NOT EXISTS ${PAIR_MUSL_LIB}/libc.a)
  # After a fatal error CMake runs no more commands, its own search for the build tool among
  # them, and would then also report the generator's tool missing: it is looked for first.
  if(CMAKE_GENERATOR MATCHES "^Ninja")
    include(CMakeNinjaFindMake)
  elseif(CMAKE_GENERATOR MATCHES "Makefiles$")
    include(CMakeUnixFindMake)
  endif()
  message(FATAL_ERROR "musl not found in ${PAIR_MUSL_INCLUDE} and ${PAIR_MUSL_LIB}: "
                      "sudo .ci/install ${PAIR_ARCHITECTURE} installs the compiler and musl of "
                      "that row of cmake/processors.txt")
endif()

# libstdc++'s header directories, as g++ itself searches them.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v /dev/null
                OUTPUT_QUIET ERROR_VARIABLE pair_search RESULT_VARIABLE pair_result)
string(REGEX MATCH "#include <...> search starts here:\n(.*)\nEnd of search list" pair_search
       "${pair_search}")
string(REGEX MATCHALL "[^\n ]+/c\\+\\+/[^\n ]+" pair_cxx_headers "${CMAKE_MATCH_1}")
if(NOT pair_result EQUAL 0 OR NOT pair_cxx_headers)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} names no libstdc++ header directory")
endif()
# GCC's own headers (stddef.h, the intrinsics) come after musl's, as in musl-gcc.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE pair_gcc_headers OUTPUT_STRIP_TRAILING_WHITESPACE)

set(pair_flags -nostdinc)
foreach(directory IN LISTS pair_cxx_headers PAIR_MUSL_INCLUDE pair_gcc_headers)
  list(APPEND pair_flags -isystem ${directory})
endforeach()
# libstdc++'s os_defines.h tests glibc's version macro; musl is no glibc of any version.
list(APPEND pair_flags "'-D__GLIBC_PREREQ(major,minor)=0'" -fno-exceptions -fno-rtti ${pair_target_flags})
list(JOIN pair_flags " " pair_flags)
set(CMAKE_CXX_FLAGS_INIT "${pair_flags}")
set(CMAKE_C_FLAGS_INIT "-nostdinc -isystem ${PAIR_MUSL_INCLUDE} -isystem ${pair_gcc_headers} ${pair_target_flags}")

# musl's start files and libc around the objects, and libgcc for what the compiler calls
# itself; no glibc, no libstdc++.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtbeginT.o
                OUTPUT_VARIABLE pair_crtbegin OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=crtend.o
                OUTPUT_VARIABLE pair_crtend OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                OUTPUT_VARIABLE pair_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
set(pair_start "${PAIR_MUSL_LIB}/crt1.o ${PAIR_MUSL_LIB}/crti.o ${pair_crtbegin}")
set(pair_end "-Wl,--start-group ${PAIR_MUSL_LIB}/libc.a ${pair_libgcc} -Wl,--end-group ${pair_crtend} ${PAIR_MUSL_LIB}/crtn.o")
foreach(language C CXX)
  set(CMAKE_${language}_LINK_EXECUTABLE
      "<CMAKE_${language}_COMPILER> <FLAGS> <CMAKE_${language}_LINK_FLAGS> <LINK_FLAGS> -static -nostdlib ${pair_start} <OBJECTS> -o <TARGET> <LINK_LIBRARIES> ${pair_end}")
endforeach()

# Fewer segments, fewer pages touched at start-up: the read-only data shares the code's
# segment, and no RELRO segment is made, since a static musl program has no dynamic linker
# to write-protect it and never does (no mprotect call in a run).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-z,noseparate-code -Wl,-z,norelro")
