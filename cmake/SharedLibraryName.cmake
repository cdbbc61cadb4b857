# rummy_shared_library_name(<var> <library file> <fallback>): the loader name (SONAME) of a shared library
# the build found, e.g. libcurl.so.4 for /usr/lib/x86_64-linux-gnu/libcurl.so, for programs that open it at
# run time with dlopen: that is the name the runtime package installs, so an installed app finds the same
# library it was built against. The fallback is used when the file or the tool to read it is missing.
function(rummy_shared_library_name var library fallback)
  set(name "${fallback}")
  find_program(RUMMY_READELF NAMES readelf ${CMAKE_READELF})
  if(RUMMY_READELF AND EXISTS "${library}")
    execute_process(COMMAND "${RUMMY_READELF}" -d "${library}" OUTPUT_VARIABLE dynamic ERROR_QUIET)
    if(dynamic MATCHES "\\(SONAME\\)[^[]*\\[([^]]+)\\]")
      set(name "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${var} "${name}" PARENT_SCOPE)
endfunction()
