# cmake -P cmake/presets/write_processors.cmake [-DCHECK=ON]: writes processors.json beside
# it, the presets of the rows of cmake/processors.txt, which CMakePresets.json includes with
# builds.json, whose presets they build on; with CHECK, fails unless the file is already what
# the table makes. For each row ARCH after the first, the configure, build, package and
# workflow presets release-ARCH (its program and packages); for every row, the test preset
# ARCH-tests (its suite under qemu-user on the oldest processor of its cpus, on the release
# preset's program for the first row), with ARCH-CPU-tests for each further processor; and the
# workflow qemu-tests, which runs every one of those suites.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../processors.cmake)
set(pair_output ${CMAKE_CURRENT_LIST_DIR}/processors.json)
pair_table_rows(${PAIR_PROCESSOR_TABLE} pair_table)
list(GET pair_table_ROWS 0 pair_native)

set(configure "")
set(build "")
set(test "")
set(package "")
set(workflow "")
set(suites "")
foreach(architecture IN LISTS pair_table_ROWS)
  pair_processor(${architecture} row)
  set(release release-${architecture})
  # This machine's program is the release preset's, whose suite also runs natively.
  if(architecture STREQUAL pair_native)
    set(release release)
  else()
    string(APPEND configure
      "    {\n"
      "      \"name\": \"${release}\",\n"
      "      \"displayName\": \"The shipped ${row_uname} Linux program, as release, with its packages beside those of release\",\n"
      "      \"inherits\": \"release-cross\",\n"
      "      \"cacheVariables\": {\"PAIR_ARCHITECTURE\": \"${architecture}\"}\n"
      "    },\n")
    string(APPEND build "    {\"name\": \"${release}\", \"configurePreset\": \"${release}\"},\n")
    string(APPEND package "    {\"name\": \"${release}\", \"configurePreset\": \"${release}\", \"inherits\": \"linux-packages\"},\n")
    string(APPEND workflow
      "    {\n"
      "      \"name\": \"${release}\",\n"
      "      \"steps\": [\n"
      "        {\"type\": \"configure\", \"name\": \"${release}\"},\n"
      "        {\"type\": \"build\", \"name\": \"${release}\"},\n"
      "        {\"type\": \"package\", \"name\": \"${release}\"}\n"
      "      ]\n"
      "    },\n")
  endif()
  # The suite on the oldest of the processors, or on qemu-user's own choice, with the check
  # that the processor just older stops it; then on each other one.
  set(directory "\${sourceDir}/build/${release}")
  set(cpus "${row_cpus}")
  if(cpus STREQUAL "")
    set(cpus "-")
  endif()
  string(REPLACE " " ";" cpus "${cpus}")
  set(older "${row_below}")
  list(LENGTH cpus count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET cpus ${index} cpu)
    set(name ${architecture}-${cpu}-tests)
    if(index EQUAL 0)
      set(name ${architecture}-tests)
    endif()
    string(CONCAT environment
      "\"PAIR_EXECUTABLE\": \"${directory}/src/pair\",\n"
      "        \"PAIR_HEAP_PROBE\": \"${directory}/pair_heap_probe\",\n"
      "        \"PAIR_RUNNER\": \"${row_qemu}\"")
    # The count is the same program's on every processor of the row: held to the exact sums on
    # the first one, where it runs under qemu-user (exact-to).
    if(index EQUAL 0 AND row_exact-to)
      string(APPEND environment
        ",\n        \"PAIR_COUNT_CHECK\": \"${directory}/pair_count_check\","
        "\n        \"PAIR_EXACT_TO\": \"${row_exact-to}\"")
    endif()
    set(on "")
    if(NOT cpu STREQUAL "-")
      string(APPEND environment ",\n        \"QEMU_CPU\": \"${cpu}\"")
      set(on " on ${cpu}")
    endif()
    if(older)
      string(APPEND environment ",\n        \"PAIR_OLDER_CPU\": \"${older}\"")
      set(older "")
    endif()
    string(APPEND test
      "    {\n"
      "      \"name\": \"${name}\",\n"
      "      \"displayName\": \"The suite of the ${release} program under ${row_qemu}${on}\",\n"
      "      \"inherits\": \"qemu-suite\",\n"
      "      \"environment\": {\n"
      "        ${environment}\n"
      "      }\n"
      "    },\n")
    string(APPEND suites "        {\"type\": \"test\", \"name\": \"${name}\"},\n")
  endforeach()
endforeach()
string(REGEX REPLACE ",\n$" "\n" suites "${suites}")
string(APPEND workflow
  "    {\n"
  "      \"name\": \"qemu-tests\",\n"
  "      \"steps\": [\n"
  "        {\"type\": \"configure\", \"name\": \"default\"},\n"
  "        {\"type\": \"build\", \"name\": \"default\"},\n"
  "${suites}"
  "      ]\n"
  "    },\n")

set(text "{\n  \"version\": 6,\n  \"include\": [\"builds.json\"],\n")
foreach(kind configure build test package workflow)
  string(REGEX REPLACE ",\n$" "\n" presets "${${kind}}")
  string(APPEND text "  \"${kind}Presets\": [\n${presets}  ],\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n}\n" text "${text}")

if(CHECK)
  file(READ ${pair_output} committed)
  if(NOT committed STREQUAL text)
    message(FATAL_ERROR "${pair_output} is not what cmake/processors.txt makes: run "
                        "cmake -P cmake/presets/write_processors.cmake, and commit both")
  endif()
  message(STATUS "${pair_output} is what cmake/processors.txt makes")
else()
  file(WRITE ${pair_output} "${text}")
endif()
