# The tests of the Windows builds' own test programs, beside the Wine suite and under its
# persistent wineserver and environment (included by tests/CMakeLists.txt after the suite):
# ${PAIR_WINE_SUITE}.WindowsLayer runs platform_win32_test.exe under wine64, and
# ${PAIR_WINE_SUITE}.SeamProgram drives pair_seam.exe, built beside it, through its environment.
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
endif()
