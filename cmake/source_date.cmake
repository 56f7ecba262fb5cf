# pair_source_date(SOURCE_DIR OUT): the date of the sources in SOURCE_DIR, in seconds since the
# epoch, which every time stamp in the packages takes: SOURCE_DATE_EPOCH as given; else, in a
# git checkout, the last commit's date; else, as in a source archive, the date of the
# changelog's newest entry. The same sources so give the same date, whenever they are built.
function(pair_source_date source_dir out)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(${out} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  if(EXISTS "${source_dir}/.git")
    execute_process(COMMAND git -C "${source_dir}" log -1 --format=%ct
                    OUTPUT_VARIABLE date ERROR_VARIABLE error
                    RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(from "the last commit")
  else()
    file(STRINGS "${source_dir}/packaging/changelog" trailer REGEX "^ -- .*  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" trailer "${trailer}")
    execute_process(COMMAND date -u -d "${trailer}" +%s
                    OUTPUT_VARIABLE date ERROR_VARIABLE error
                    RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(from "the changelog's newest entry")
  endif()
  if(NOT result EQUAL 0 OR NOT date MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date of the sources from ${from}: ${error}")
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()
