# cmake -DSOURCE=file -DDIRECTORY=dir -DSTAMP=file -P compress_doc.cmake: puts SOURCE into
# DIRECTORY, gzipped as NAME.gz when it is larger than 4 KB (Debian policy 12.3 for
# /usr/share/doc), as it is otherwise, and leaves no copy of the other form; then touches STAMP.
get_filename_component(name "${SOURCE}" NAME)
file(MAKE_DIRECTORY "${DIRECTORY}")
file(REMOVE "${DIRECTORY}/${name}" "${DIRECTORY}/${name}.gz")
file(SIZE "${SOURCE}" size)
if(size GREATER 4096)
  execute_process(COMMAND gzip -9 -n -c "${SOURCE}" OUTPUT_FILE "${DIRECTORY}/${name}.gz"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${SOURCE}")
  endif()
else()
  file(COPY_FILE "${SOURCE}" "${DIRECTORY}/${name}")
endif()
file(TOUCH "${STAMP}")
