# Reads a table of the project's (cmake/processors.txt, .ci/packages.txt): a header row that
# names the columns, so that no reader depends on their order; cells parted by "|"; lines
# beginning with "#" are comments.

# pair_table_rows(FILE OUT): the table's rows as lists of their cells, in OUT_ROWS the first
# cell of each, each row in OUT_<first cell>, and the column names in OUT_COLUMNS.
function(pair_table_rows file out)
  file(STRINGS ${file} lines REGEX "^[^#]")
  set(columns "")
  set(keys "")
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
      message(FATAL_ERROR "${file}: '${line}' has ${count} cells, not ${width}")
    endif()
    list(GET cells 0 key)
    list(APPEND keys ${key})
    set(${out}_${key} "${cells}" PARENT_SCOPE)
  endforeach()
  set(${out}_ROWS "${keys}" PARENT_SCOPE)
  set(${out}_COLUMNS "${columns}" PARENT_SCOPE)
endfunction()
