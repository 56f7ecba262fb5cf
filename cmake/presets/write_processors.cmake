# cmake -P cmake/presets/write_processors.cmake [-DCHECK=ON]: writes processors.json beside
# it, the presets of each cross row of cmake/processors.txt, which CMakePresets.json includes
# with builds.json, whose presets they build on; with CHECK, fails unless the file is already
# what the table makes. For each row ARCH after the
# first: the configure, build, package and workflow presets release-ARCH (its program and
# packages), and the test preset ARCH-tests (its suite under qemu-user, on the oldest processor
# of its cpus), with ARCH-CPU-tests for each further processor; and the workflow qemu-tests,
# which runs every one of those suites.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../processors.cmake)
set(pair_output ${CMAKE_CURRENT_LIST_DIR}/processors.json)
pair_processor_rows(pair_table)
list(SUBLIST pair_table_ROWS 1 -1 pair_cross)

set(configure "")
set(build "")
set(test "")
set(package "")
set(workflow "")
set(suites "")
foreach(architecture IN LISTS pair_cross)
  pair_processor(${architecture} row)
  set(release release-${architecture})
  set(directory "\${sourceDir}/build/${release}")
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
  # The first of the processors, or qemu-user's own choice, then each other one.
  set(cpus "${row_cpus}")
  if(cpus STREQUAL "")
    set(cpus "-")
  endif()
  string(REPLACE " " ";" cpus "${cpus}")
  set(name ${architecture}-tests)
  foreach(cpu IN LISTS cpus)
    set(environment
      "\"PAIR_EXECUTABLE\": \"${directory}/src/pair\", \"PAIR_HEAP_PROBE\": \"${directory}/pair_heap_probe\", \"PAIR_RUNNER\": \"${row_qemu}\"")
    set(on "")
    if(NOT cpu STREQUAL "-")
      string(APPEND environment ", \"QEMU_CPU\": \"${cpu}\"")
      set(on " on ${cpu}")
    endif()
    string(APPEND test
      "    {\n"
      "      \"name\": \"${name}\",\n"
      "      \"displayName\": \"The suite of the ${release} program under ${row_qemu}${on}\",\n"
      "      \"inherits\": \"qemu-suite\",\n"
      "      \"environment\": {${environment}}\n"
      "    },\n")
    string(APPEND suites "        {\"type\": \"test\", \"name\": \"${name}\"},\n")
    set(name ${architecture}-${cpu}-tests)
  endforeach()
endforeach()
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
string(REGEX REPLACE "\"type\": \"test\", \"name\": \"([^\"]*)\"},\n      \\]" "\"type\": \"test\", \"name\": \"\\1\"}\n      ]" text "${text}")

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
