# Run by cpack before each generator packs its staging directory (CPACK_PRE_BUILD_SCRIPTS).
# rpmbuild takes each file's time from the disk and only lowers those later than
# SOURCE_DATE_EPOCH to it, so a file checked out or built before the last commit kept its own
# time; every file and directory staged for the RPM package is given the date first.
if(CPACK_GENERATOR STREQUAL "RPM")
  set(pair_epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT pair_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${pair_epoch}', not a number of seconds")
  endif()
  execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d @${pair_epoch} {} +
                  RESULT_VARIABLE pair_result)
  if(NOT pair_result EQUAL 0)
    message(FATAL_ERROR "Could not set the times in ${CPACK_TEMPORARY_DIRECTORY}")
  endif()
endif()
