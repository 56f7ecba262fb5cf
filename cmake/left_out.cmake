# What a build leaves out because a tool is not installed: each part says so in one line that
# names the group of .ci/packages.txt whose packages bring the tool, and is listed in
# left-out.txt in the build directory, which CI, where every tool is installed, requires empty.
set(PAIR_LEFT_OUT_FILE ${PROJECT_BINARY_DIR}/left-out.txt)
file(WRITE ${PAIR_LEFT_OUT_FILE} "")

include(${CMAKE_CURRENT_LIST_DIR}/table.cmake)

# pair_leave_out(WHAT GROUP)
function(pair_leave_out what group)
  pair_table_rows(${PROJECT_SOURCE_DIR}/.ci/packages.txt groups)
  if(NOT DEFINED groups_${group})
    message(FATAL_ERROR "No group ${group} in .ci/packages.txt")
  endif()
  list(FIND groups_COLUMNS packages index)
  list(GET groups_${group} ${index} packages)
  message(NOTICE "-- Left out, for want of ${packages}: ${what}; sudo .ci/install ${group}")
  file(APPEND ${PAIR_LEFT_OUT_FILE} "${what}: ${packages}\n")
endfunction()
