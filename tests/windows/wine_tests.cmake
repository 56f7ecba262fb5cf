# The tests of the Windows builds' own test programs, beside the Wine suite and under its
# persistent wineserver and environment (included by tests/CMakeLists.txt after the suite):
# ${PAIR_WINE_SUITE}.WindowsLayer runs platform_win32_test.exe under wine64,
# ${PAIR_WINE_SUITE}.SeamProgram drives pair_seam.exe, built beside it, through its environment,
# and ${PAIR_WINE_SUITE}.Scenarios/WindowsSweep.* fail every Windows call of its runs in turn.
set(PAIR_WINDOWS_LAYER_TEST "" CACHE FILEPATH
    "platform_win32_test.exe of the same Windows build, to run it under Wine as WindowsLayer")
if(PAIR_WINDOWS_LAYER_TEST)
  if(NOT PAIR_WINDOWS_EXECUTABLE OR NOT DEFINED wine_environment)
    message(FATAL_ERROR "PAIR_WINDOWS_LAYER_TEST runs beside the Wine suite, which needs PAIR_WINDOWS_EXECUTABLE")
  endif()
  get_filename_component(pair_windows_tests ${PAIR_WINDOWS_LAYER_TEST} DIRECTORY)
  add_test(NAME ${PAIR_WINE_SUITE}.WindowsLayer COMMAND ${PAIR_WINE64} ${PAIR_WINDOWS_LAYER_TEST})
  add_test(NAME ${PAIR_WINE_SUITE}.SeamProgram
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/seam_program_test.sh ${PAIR_WINE64}
            ${pair_windows_tests}/pair_seam.exe)
  # A missing program fails its test alone, not the start of the server for every case.
  set_tests_properties(${PAIR_WINE_SUITE}.WindowsLayer PROPERTIES
    REQUIRED_FILES ${PAIR_WINDOWS_LAYER_TEST})
  set_tests_properties(${PAIR_WINE_SUITE}.SeamProgram PROPERTIES
    REQUIRED_FILES ${pair_windows_tests}/pair_seam.exe)
  set_tests_properties(${PAIR_WINE_SUITE}.WindowsLayer ${PAIR_WINE_SUITE}.SeamProgram PROPERTIES
    ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_server TIMEOUT 240)

  # The sweep runs pair_seam.exe as the program under test; gtest_discover_tests flattens a
  # list given in PROPERTIES, so its environment is set by a file of our own, as for the suite.
  add_executable(pair_windows_sweep_tests ${CMAKE_CURRENT_LIST_DIR}/../sweep/windows_sweep_test.cpp)
  target_link_libraries(pair_windows_sweep_tests PRIVATE pair_sweep_rules GTest::gtest_main)
  set(pair_seam_environment ${wine_environment})
  list(FILTER pair_seam_environment EXCLUDE REGEX "^PAIR_EXECUTABLE=")
  list(APPEND pair_seam_environment "PAIR_EXECUTABLE=${pair_windows_tests}/pair_seam.exe")
  gtest_discover_tests(pair_windows_sweep_tests TEST_PREFIX ${PAIR_WINE_SUITE}.
    TEST_LIST pair_windows_sweep NO_PRETTY_VALUES)
  set(pair_sweep_properties ${CMAKE_CURRENT_BINARY_DIR}/windows_sweep_properties.cmake)
  file(WRITE ${pair_sweep_properties}
       "if(pair_windows_sweep)\n"
       "  set_tests_properties(\${pair_windows_sweep} PROPERTIES\n"
       "    ENVIRONMENT [==[${pair_seam_environment}]==]\n"
       "    FIXTURES_REQUIRED wine_server TIMEOUT 900)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${pair_sweep_properties})
endif()
