# The coverage preset around the build it counts (PAIR_COVERAGE): the counts made again from
# zero at every build, the Windows layer's own coverage build, whose programs this build's
# Wine suite runs, and the report (`cmake --build --preset coverage-report`).

# Each build starts the counts from zero, so that the report shows the tests run since, and no
# count of an older build of a source is merged into a newer one.
add_custom_target(pair_coverage_reset ALL
  COMMAND find ${CMAKE_BINARY_DIR} -name *.gcda -delete
  COMMENT "Coverage counts set to zero"
  VERBATIM)

# The Windows layer, built with MinGW-w64 and its gcov runtime into windows/ and run under Wine
# by this build's tests of the Windows builds, which the coverage-windows test preset points
# there: the end-to-end suite on pair.exe, the Windows sweep on pair_seam.exe and the layer's
# test. The programs write their counts to the .gcda files of windows/, by the same absolute
# paths, which Wine opens on drive Z:.
option(PAIR_COVERAGE_WINDOWS
       "Count the Windows layer too: a MinGW-w64 coverage build in windows/, run under Wine" OFF)
set(pair_windows_coverage_build "")
if(PAIR_COVERAGE_WINDOWS)
  find_program(PAIR_MINGW_GCOV x86_64-w64-mingw32-gcov)
  if(NOT PAIR_MINGW_GCOV)
    message(FATAL_ERROR "PAIR_COVERAGE_WINDOWS needs MinGW-w64 and Wine: sudo .ci/install windows, "
                        "or configure with -DPAIR_COVERAGE_WINDOWS=OFF")
  endif()
  set(pair_windows_coverage_build ${CMAKE_BINARY_DIR}/windows)
  include(ExternalProject)
  ExternalProject_Add(pair_windows_coverage
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${pair_windows_coverage_build}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
      -DPAIR_COVERAGE=ON -DPAIR_BUILD_TESTS=OFF -DPAIR_BUILD_BENCHMARKS=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endif()

find_program(PAIR_GCOVR gcovr)
if(NOT PAIR_GCOVR)
  message(FATAL_ERROR "PAIR_COVERAGE needs gcovr for its report: sudo .ci/install coverage")
endif()
find_program(PAIR_GCOV gcov REQUIRED)
add_custom_target(coverage-report
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/coverage_report.sh ${PAIR_GCOVR} ${PAIR_GCOV}
          ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${pair_windows_coverage_build} ${PAIR_MINGW_GCOV}
  USES_TERMINAL
  VERBATIM)
