# Reads cmake/processors.txt, the table of the Linux processors: its header row names the
# columns, so that no reader depends on their order.

set(PAIR_PROCESSOR_TABLE ${CMAKE_CURRENT_LIST_DIR}/processors.txt)

# pair_processor_rows(OUT): the table's rows as lists of their cells, in OUT_ROWS, each row in
# OUT_<architecture>, and the column names in OUT_COLUMNS.
function(pair_processor_rows out)
  file(STRINGS ${PAIR_PROCESSOR_TABLE} lines REGEX "^[^#]")
  set(columns "")
  set(architectures "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *\\| *" ";" cells "${line}")
    string(STRIP "${cells}" cells)
    if(NOT columns)
      set(columns "${cells}")
      list(LENGTH columns width)
      continue()
    endif()
    list(LENGTH cells count)
    if(NOT count EQUAL width)
      message(FATAL_ERROR "${PAIR_PROCESSOR_TABLE}: '${line}' has ${count} cells, not ${width}")
    endif()
    list(GET cells 0 architecture)
    list(APPEND architectures ${architecture})
    set(${out}_${architecture} "${cells}" PARENT_SCOPE)
  endforeach()
  set(${out}_ROWS "${architectures}" PARENT_SCOPE)
  set(${out}_COLUMNS "${columns}" PARENT_SCOPE)
endfunction()

# pair_processor(ARCHITECTURE OUT): the row of ARCHITECTURE, each cell in OUT_<column>, a "-"
# as empty; a fatal error names the rows when there is none.
function(pair_processor architecture out)
  pair_processor_rows(pair_table)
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
  pair_processor_rows(pair_table)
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
