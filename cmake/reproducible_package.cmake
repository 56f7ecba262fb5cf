# Run by cpack after each generator (CPACK_POST_BUILD_SCRIPTS). CPack takes its time stamps from
# SOURCE_DATE_EPOCH, but not the rest: the Linux archive and the .zip list their entries in the
# order the file system gives, every archive takes its directories' modes (and the ar headers
# of the .deb their members' modes) from the umask, the .zip its owner from the builder and
# its DOS times from the time zone. So each package in CPACK_PACKAGE_FILES is written again
# from its own contents: entries sorted by name, owned by root, directories and programs 0755
# and other files 0644, every time SOURCE_DATE_EPOCH, gzip without a name or a time, the .zip
# without extra fields and in UTC. Needs GNU tar, gzip and, for the .zip, Info-ZIP's zip.
# Then the package goes into CPACK_PAIR_PACKAGE_DIRECTORY, its line into SHA256SUMS beside it.

set(pair_epoch "$ENV{SOURCE_DATE_EPOCH}")
# A checksum alone needs no date.
if(NOT pair_epoch MATCHES "^[0-9]+$" AND NOT DEFINED PAIR_CHECKSUM)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '${pair_epoch}', not a number of seconds")
endif()
set(pair_scratch "${CPACK_TOPLEVEL_DIRECTORY}/reproducible-${CPACK_PACKAGE_FILE_NAME}")

function(pair_run)
  execute_process(COMMAND ${ARGN} RESULTS_VARIABLE results)
  foreach(result IN LISTS results)
    if(NOT result EQUAL 0)
      list(JOIN ARGN " " command)
      message(FATAL_ERROR "Failed (${results}): ${command}")
    endif()
  endforeach()
endfunction()

# Unpacks `archive` (tar, zip or ar, as libarchive reads them) into the empty `directory`.
function(pair_unpack archive directory)
  file(REMOVE_RECURSE "${directory}")
  file(MAKE_DIRECTORY "${directory}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${archive}" WORKING_DIRECTORY "${directory}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not unpack ${archive}")
  endif()
endfunction()

# Writes the `members` of `directory` as the gzipped tar `output`.
function(pair_tar_gz directory output)
  pair_run(${CMAKE_COMMAND} -E env LC_ALL=C
             tar --create --file=- --directory=${directory} --sort=name --format=gnu
                 --numeric-owner --owner=0 --group=0 --mode=u=rwX,go=rX --mtime=@${pair_epoch}
                 -- ${ARGN}
           COMMAND gzip -9 -n
           OUTPUT_FILE "${output}")
endfunction()

# The top-level names in `directory`, sorted.
function(pair_top_names directory variable)
  file(GLOB names LIST_DIRECTORIES true RELATIVE "${directory}" "${directory}/*")
  list(SORT names)
  set(${variable} ${names} PARENT_SCOPE)
endfunction()

# A .deb: its control and data archives written again, in an ar archive whose headers hold the
# date, owner 0 and mode 0644, as dpkg-deb writes them.
function(pair_deb package)
  set(members "${pair_scratch}/members")
  pair_unpack("${package}" "${members}")
  foreach(part control data)
    pair_unpack("${members}/${part}.tar.gz" "${pair_scratch}/${part}")
    pair_tar_gz("${pair_scratch}/${part}" "${members}/${part}.tar.gz" .)
  endforeach()
  file(WRITE "${pair_scratch}/ar-0" "!<arch>\n")
  set(pieces "${pair_scratch}/ar-0")
  foreach(member debian-binary control.tar.gz data.tar.gz)
    file(SIZE "${members}/${member}" size)
    string(LENGTH "${member}" length)
    math(EXPR name_pad "16 - ${length}")
    string(LENGTH "${pair_epoch}" length)
    math(EXPR date_pad "12 - ${length}")
    string(LENGTH "${size}" length)
    math(EXPR size_pad "10 - ${length}")
    string(REPEAT " " ${name_pad} name_spaces)
    string(REPEAT " " ${date_pad} date_spaces)
    string(REPEAT " " ${size_pad} size_spaces)
    set(header "${pair_scratch}/ar-${member}")
    file(WRITE "${header}"
         "${member}${name_spaces}${pair_epoch}${date_spaces}0     0     100644  ${size}${size_spaces}`\n")
    list(APPEND pieces "${header}" "${members}/${member}")
    math(EXPR odd "${size} % 2")
    if(odd)
      file(WRITE "${pair_scratch}/ar-${member}-pad" "\n")
      list(APPEND pieces "${pair_scratch}/ar-${member}-pad")
    endif()
  endforeach()
  pair_run(${CMAKE_COMMAND} -E cat ${pieces} OUTPUT_FILE "${package}")
endfunction()

function(pair_tgz package)
  set(tree "${pair_scratch}/tree")
  pair_unpack("${package}" "${tree}")
  pair_top_names("${tree}" names)
  pair_tar_gz("${tree}" "${package}" ${names})
endfunction()

# A .zip of the directory `tree`: no extra fields (-X: neither the builder's uid and gid nor
# Unix times), the DOS times of the date in UTC, directories and files in sorted order, modes as
# for the tar archives.
function(pair_zip_tree tree package)
  pair_run(chmod -R u=rwX,go=rX "${tree}")
  file(GLOB_RECURSE names LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  list(SORT names)
  list(JOIN names "\n" listing)
  file(WRITE "${package}.names" "${listing}\n")
  pair_run(find "${tree}" -exec touch -h -d @${pair_epoch} {} +)
  file(REMOVE "${package}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 LC_ALL=C zip -X -9 -q -@ "${package}"
                  WORKING_DIRECTORY "${tree}" INPUT_FILE "${package}.names"
                  RESULT_VARIABLE result)
  file(REMOVE "${package}.names")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "zip could not write ${package} (is Info-ZIP's zip installed?)")
  endif()
endfunction()

function(pair_zip package)
  set(tree "${pair_scratch}/tree")
  pair_unpack("${package}" "${tree}")
  pair_zip_tree("${tree}" "${package}")
endfunction()

# The package's line in SHA256SUMS, beside the lines of the other packages there.
function(pair_checksum package)
  get_filename_component(name "${package}" NAME)
  file(SHA256 "${package}" hash)
  set(sums "${CPACK_PAIR_PACKAGE_DIRECTORY}/SHA256SUMS")
  set(entries "${name}|${hash}")
  if(EXISTS "${sums}")
    file(STRINGS "${sums}" lines)
    foreach(line IN LISTS lines)
      if(line MATCHES "^([0-9a-f]+)  (.+)$" AND NOT CMAKE_MATCH_2 STREQUAL name AND
         EXISTS "${CPACK_PAIR_PACKAGE_DIRECTORY}/${CMAKE_MATCH_2}")
        list(APPEND entries "${CMAKE_MATCH_2}|${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^(.+)\\|([0-9a-f]+)$" "\\2  \\1\n" line "${entry}")
    string(APPEND text "${line}")
  endforeach()
  file(WRITE "${sums}" "${text}")
endfunction()

# Run as a script, for the release's signing (.ci/sign), which must write what this writes:
#   cmake -DPAIR_ZIP_TREE=DIRECTORY -DPAIR_ZIP=FILE -P reproducible_package.cmake
# writes DIRECTORY as the .zip FILE, and
#   cmake -DPAIR_CHECKSUM=FILE -P reproducible_package.cmake
# puts the line of FILE into the SHA256SUMS beside it.
if(DEFINED PAIR_ZIP_TREE)
  pair_zip_tree("${PAIR_ZIP_TREE}" "${PAIR_ZIP}")
  return()
elseif(DEFINED PAIR_CHECKSUM)
  get_filename_component(CPACK_PAIR_PACKAGE_DIRECTORY "${PAIR_CHECKSUM}" DIRECTORY)
  pair_checksum("${PAIR_CHECKSUM}")
  return()
endif()

foreach(pair_package IN LISTS CPACK_PACKAGE_FILES)
  if(pair_package MATCHES "\\.deb$")
    pair_deb("${pair_package}")
  elseif(pair_package MATCHES "\\.tar\\.gz$")
    pair_tgz("${pair_package}")
  elseif(pair_package MATCHES "\\.zip$")
    pair_zip("${pair_package}")
  elseif(pair_package MATCHES "\\.rpm$")
    # rpmbuild itself writes the same bytes, from the macros and the directories' modes that
    # cmake/packaging.cmake gives it and the times of cmake/reproducible_times.cmake.
  else()
    message(FATAL_ERROR "No reproducible form for ${pair_package}")
  endif()
  file(MAKE_DIRECTORY "${CPACK_PAIR_PACKAGE_DIRECTORY}")
  get_filename_component(pair_name "${pair_package}" NAME)
  file(COPY_FILE "${pair_package}" "${CPACK_PAIR_PACKAGE_DIRECTORY}/${pair_name}")
  pair_checksum("${CPACK_PAIR_PACKAGE_DIRECTORY}/${pair_name}")
endforeach()
file(REMOVE_RECURSE "${pair_scratch}")
