# Read by cpack for each generator, after CPackConfig.cmake.

# The date of the sources, which every time stamp in the packages takes
# (cmake/source_date.cmake).
include("${CPACK_PAIR_SOURCE_DIR}/cmake/source_date.cmake")
pair_source_date("${CPACK_PAIR_SOURCE_DIR}" pair_date)
set(ENV{SOURCE_DATE_EPOCH} "${pair_date}")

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
