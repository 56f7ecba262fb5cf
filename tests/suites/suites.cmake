# The suites that run this build's test programs on another build's program: release.* on the
# shipped x86_64 program, one suite per line of qemu_suites.txt under qemu-user, and wine.* and
# wine32.* on the Windows builds under Wine. Each suite whose tool is found is registered here,
# as a file that CTest reads when it runs (TEST_INCLUDE_FILES): the file adds the suite's tests
# only when PAIR_<SUITE>_BUILD names the build whose program it drives (as the test presets
# do), so that a plain ctest runs this build's own tests. A test whose program is missing
# fails (REQUIRED_FILES, or the Wine server's start), and is never skipped.

# gtest_discover_tests for the suite $suite: the discovered cases' file, which the suite's file
# includes when CTest runs, in the variable $out; CTest itself does not read it.
function(pair_discover_for_suite target suite out)
  get_property(before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  gtest_discover_tests(${target} TEST_PREFIX ${suite}. TEST_LIST pair_suite_tests
    NO_PRETTY_VALUES ${ARGN})
  get_property(after DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  list(LENGTH before count)
  list(SUBLIST after ${count} -1 added)
  list(LENGTH added count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "gtest_discover_tests added ${count} files, not one: ${added}")
  endif()
  set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${before})
  string(REGEX REPLACE "_include\\.cmake$" "_tests.cmake" tests_file "${added}")
  set(${out} "${tests_file}" PARENT_SCOPE)
endfunction()

# The suite's file, from the template $template in this directory.
function(pair_register_suite suite template)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/suites/${suite}.cmake)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${template} ${file} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

set(PAIR_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR})

# release.*: the end-to-end suite, the system-call sweep, the budgets, the heap check and the
# documents' sessions on the shipped x86_64 program (build/release).
if(TARGET pair_system_call_tests AND PAIR_VALGRIND)
  set(SUITE release)
  set(VARIABLE PAIR_RELEASE_BUILD)
  pair_discover_for_suite(pair_end_to_end_tests release END_TO_END_TESTS)
  # The sweep's scenarios are the longest cases by far, so they start first (COST).
  pair_discover_for_suite(pair_system_call_tests release SYSTEM_CALL_TESTS
    PROPERTIES TIMEOUT 900 COST 1000)
  # The whole run at the top of the range under cachegrind's branch simulator: its
  # instructions and mispredicted branches today (docs/performance.md), and a failure beyond
  # 10% and 25% more.
  set(PAIR_RUN_INSTRUCTIONS 200183)
  set(PAIR_RUN_MISPREDICTED_BRANCHES 244)
  pair_register_suite(release release.cmake.in)
endif()

# The same cases once more on each shipped Linux program for another processor, run under
# qemu-user on this kernel, with its heap check through qemu's own trace: the i386 one too,
# since this kernel may run no 32-bit code.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/qemu_suites.txt pair_qemu_suites REGEX "^[^#]")
set(pair_qemu_missing "")
foreach(line IN LISTS pair_qemu_suites)
  string(REGEX MATCHALL "[^ ]+" fields "${line}")
  list(GET fields 0 SUITE)
  list(GET fields 1 processor)
  find_program(PAIR_QEMU_${processor} qemu-${processor})
  if(NOT PAIR_QEMU_${processor})
    list(APPEND pair_qemu_missing "${SUITE}.*")
    continue()
  endif()
  set(QEMU ${PAIR_QEMU_${processor}})
  string(TOUPPER "PAIR_${SUITE}_BUILD" VARIABLE)
  pair_discover_for_suite(pair_end_to_end_tests ${SUITE} END_TO_END_TESTS)
  pair_register_suite(${SUITE} qemu.cmake.in)
endforeach()
if(pair_qemu_missing)
  list(JOIN pair_qemu_missing ", " pair_qemu_missing)
  pair_leave_out("the suites under qemu-user (${pair_qemu_missing})" qemu-user)
endif()

# wine.* and wine32.*: the end-to-end suite, the Windows sweep, the Windows layer's test, the
# seam program's test and the Windows user's cmd sessions on each MinGW-w64 build under Wine.
# Every Wine start runs with the kernel's address randomisation off (setarch -R): Wine as
# Debian ships it has no preloader, and about one start in a few thousand otherwise finds the
# fixed address of Wine's shared user data taken, and ends with status 1 at once.
find_program(PAIR_WINE64 wine64 PATHS /usr/lib/wine)
find_program(PAIR_WINESERVER wineserver PATHS /usr/lib/wine)
set(PAIR_WINE_PREFIXES "${CMAKE_BINARY_DIR}/wine-prefixes" CACHE PATH
    "The directory of the Wine suites' prefixes, one for each suite, created when missing")
if(PAIR_WINE64 AND PAIR_WINESERVER AND PAIR_SETARCH)
  add_executable(pair_windows_sweep_tests sweep/windows_sweep_test.cpp)
  target_link_libraries(pair_windows_sweep_tests PRIVATE pair_sweep_rules GTest::gtest_main)
  # The 32-bit Wine beside wine64, as tests/windows/wine_server.sh looks for it.
  string(REGEX REPLACE "64$" "" pair_wine32 "${PAIR_WINE64}")
  # Every run is emulated under wine32, so the concurrency case takes 4 rounds there, not 20.
  set(pair_wine_suites wine wine32)
  set(pair_wine_rounds "" 4)
  foreach(SUITE ROUNDS IN ZIP_LISTS pair_wine_suites pair_wine_rounds)
    if(SUITE STREQUAL "wine32" AND NOT EXISTS "${pair_wine32}")
      pair_leave_out("the suite of the i686 Windows build (wine32.*)" wine32:i386
                     "sudo .ci/install-wine32")
      continue()
    endif()
    string(TOUPPER "PAIR_${SUITE}_BUILD" VARIABLE)
    set(PREFIX ${PAIR_WINE_PREFIXES}/${SUITE})
    pair_discover_for_suite(pair_end_to_end_tests ${SUITE} END_TO_END_TESTS)
    pair_discover_for_suite(pair_windows_sweep_tests ${SUITE} SWEEP_TESTS)
    pair_register_suite(${SUITE} wine.cmake.in)
  endforeach()
else()
  pair_leave_out("the suites of the Windows builds under Wine (wine.*, wine32.*)" wine64)
endif()
