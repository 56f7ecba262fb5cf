# Reads cmake/processors.txt, the table of the Linux processors, a row for each architecture
# (pair_table_rows of PAIR_PROCESSOR_TABLE).

include(${CMAKE_CURRENT_LIST_DIR}/table.cmake)
set(PAIR_PROCESSOR_TABLE ${CMAKE_CURRENT_LIST_DIR}/processors.txt)

# pair_processor(ARCHITECTURE OUT): the row of ARCHITECTURE, each cell in OUT_<column>, a "-"
# as empty; a fatal error names the rows when there is none.
function(pair_processor architecture out)
  pair_table_rows(${PAIR_PROCESSOR_TABLE} pair_table)
  list(FIND pair_table_ROWS "${architecture}" index)
  if(index EQUAL -1)
    list(JOIN pair_table_ROWS ", " known)
    message(FATAL_ERROR "No row ${architecture} in ${PAIR_PROCESSOR_TABLE}: ${known}")
  endif()
  foreach(column cell IN ZIP_LISTS pair_table_COLUMNS pair_table_${architecture})
    if(cell STREQUAL "-")
      set(cell "")
    endif()
    set(${out}_${column} "${cell}" PARENT_SCOPE)
  endforeach()
endfunction()

# pair_processor_of(COLUMN VALUE OUT): the architecture of the row whose COLUMN holds VALUE, or
# an empty string.
function(pair_processor_of column value out)
  pair_table_rows(${PAIR_PROCESSOR_TABLE} pair_table)
  list(FIND pair_table_COLUMNS ${column} index)
  set(found "")
  foreach(architecture IN LISTS pair_table_ROWS)
    list(GET pair_table_${architecture} ${index} cell)
    if(cell STREQUAL value)
      set(found ${architecture})
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
