add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang has no locals-only form of -Wshadow; the full one is the nearest and also catches a parameter that
  # hides a member, which reads as the member at a glance.
  add_compile_options(-Wshadow)
endif()
if(RUMMY_WERROR)
  add_compile_options(-Werror)
endif()
if(RUMMY_SANITIZE)
  # Sanitized code runs only the tests, which take seconds: -O0 with line tables compiles in little more than
  # half the time of -O1 (instrumented Beast and JSON templates are what costs) and still gives sanitizer
  # reports with file and line. Warnings that need the optimiser are checked by the normal build.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -g1 -DNDEBUG")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O0 -g1 -DNDEBUG")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(RUMMY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "fuzz targets need clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # Undefined behaviour stops the run as a crash would: otherwise UBSan only prints, and libFuzzer counts
  # neither a crash nor an input to keep.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
