# Lists the files of a folder with their sizes: cmake -P list_outputs.cmake DIR
set(folder "${CMAKE_ARGV3}")
file(GLOB outputs LIST_DIRECTORIES false "${folder}/*")
list(SORT outputs)
foreach(output IN LISTS outputs)
  file(SIZE "${output}" size)
  message("  ${output} (${size} bytes)")
endforeach()
