# The tests of the Windows builds' own test programs, beside the Wine suite and under its
# persistent wineserver and environment (included by tests/CMakeLists.txt after the suite):
# ${PAIR_WINE_SUITE}.WindowsLayer runs platform_win32_test.exe under wine64,
# ${PAIR_WINE_SUITE}.SeamProgram drives pair_seam.exe (PAIR_SEAM_EXECUTABLE) through its
# environment, ${PAIR_WINE_SUITE}.docs.WindowsSessions runs the cmd sessions and batch file of
# the Windows user's README.txt and the manual page's cmd examples under Wine's cmd on the
# suite's pair.exe, and ${PAIR_WINE_SUITE}.docs.BatchFileCases that batch file on a table of
# arguments.
set(PAIR_WINDOWS_LAYER_TEST "" CACHE FILEPATH
    "platform_win32_test.exe of the same Windows build, to run it under Wine as WindowsLayer")
if(PAIR_WINDOWS_LAYER_TEST)
  if(NOT PAIR_WINDOWS_EXECUTABLE OR NOT DEFINED wine_environment OR NOT PAIR_SEAM_EXECUTABLE)
    message(FATAL_ERROR "PAIR_WINDOWS_LAYER_TEST runs beside the Wine suite, which needs PAIR_WINDOWS_EXECUTABLE and PAIR_SEAM_EXECUTABLE")
  endif()
  add_test(NAME ${PAIR_WINE_SUITE}.WindowsLayer
    COMMAND ${PAIR_SETARCH} -R ${PAIR_WINE64} ${PAIR_WINDOWS_LAYER_TEST})
  add_test(NAME ${PAIR_WINE_SUITE}.SeamProgram
    COMMAND ${PAIR_SETARCH} -R ${CMAKE_CURRENT_LIST_DIR}/seam_program_test.sh ${PAIR_WINE64}
            ${PAIR_SEAM_EXECUTABLE})
  # A missing program fails its test alone, not the start of the server for every case.
  set_tests_properties(${PAIR_WINE_SUITE}.WindowsLayer PROPERTIES
    REQUIRED_FILES ${PAIR_WINDOWS_LAYER_TEST})
  set_tests_properties(${PAIR_WINE_SUITE}.SeamProgram PROPERTIES
    REQUIRED_FILES ${PAIR_SEAM_EXECUTABLE})
  set_tests_properties(${PAIR_WINE_SUITE}.WindowsLayer ${PAIR_WINE_SUITE}.SeamProgram PROPERTIES
    ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_server TIMEOUT 240)
endif()

if(PAIR_WINDOWS_EXECUTABLE)
  add_test(NAME ${PAIR_WINE_SUITE}.docs.WindowsSessions
    COMMAND ${PAIR_SETARCH} -R ${PROJECT_SOURCE_DIR}/tests/docs/cmd_sessions.sh ${PAIR_WINE64}
            ${PAIR_WINDOWS_EXECUTABLE} ${PROJECT_VERSION}
            ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_SOURCE_DIR}/docs/pair.1)
  add_test(NAME ${PAIR_WINE_SUITE}.docs.BatchFileCases
    COMMAND ${PAIR_SETARCH} -R ${PROJECT_SOURCE_DIR}/tests/docs/batch_file_cases.sh ${PAIR_WINE64}
            ${PAIR_WINDOWS_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
  set_tests_properties(${PAIR_WINE_SUITE}.docs.WindowsSessions
                       ${PAIR_WINE_SUITE}.docs.BatchFileCases PROPERTIES
    ENVIRONMENT "${wine_environment}" FIXTURES_REQUIRED wine_server TIMEOUT 240)
endif()
