# Read by cpack for each generator, after CPackConfig.cmake.

# The date of the sources, which every time stamp in the packages takes: SOURCE_DATE_EPOCH as
# given; else, in a git checkout, the last commit's date; else the date of the changelog's
# newest entry. The same sources so give the same date, whenever they are built.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  if(EXISTS "${CPACK_PAIR_SOURCE_DIR}/.git")
    execute_process(COMMAND git -C "${CPACK_PAIR_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE pair_date ERROR_VARIABLE pair_error
                    RESULT_VARIABLE pair_result OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(pair_from "the last commit")
  else()
    file(STRINGS "${CPACK_PAIR_SOURCE_DIR}/packaging/changelog" pair_trailer
         REGEX "^ -- .*  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" pair_trailer "${pair_trailer}")
    execute_process(COMMAND date -u -d "${pair_trailer}" +%s
                    OUTPUT_VARIABLE pair_date ERROR_VARIABLE pair_error
                    RESULT_VARIABLE pair_result OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(pair_from "the changelog's newest entry")
  endif()
  if(NOT pair_result EQUAL 0 OR NOT pair_date MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date of the sources from ${pair_from}: ${pair_error}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${pair_date}")
endif()

# The Linux archive holds the archive component alone: bin/pair, the manual page in
# share/man/man1 where man finds it, and the documents at the top where a user who unpacks it
# looks first.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL archive)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

# The RPM package: the program, its manual page, and the README, the changelog and the licence
# of its own component (cmake/packaging.cmake).
if(CPACK_GENERATOR STREQUAL "RPM")
  set(CPACK_COMPONENTS_ALL program manual rpm)
endif()
