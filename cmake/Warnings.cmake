add_compile_options(-Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang has no locals-only form of -Wshadow; the full one is the nearest and also catches a parameter that
  # hides a member, which reads as the member at a glance. It leaves out a lambda's local that hides one of
  # the enclosing function, which GCC's form reports: CI builds with clang alone, so it must see that too.
  add_compile_options(-Wshadow -Wshadow-uncaptured-local)
endif()
if(RUMMY_WERROR)
  add_compile_options(-Werror)
endif()
# One sanitized build serves the tests and the fuzz targets alike (CI builds the tree once, with both options).
# Undefined behaviour stops the program as a crash would: otherwise UBSan only prints, a test passes, and
# libFuzzer counts neither a crash nor an input to keep.
if(RUMMY_SANITIZE OR RUMMY_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Clang 14 gives every function a fake-stack branch for use-after-return detection, which its runtime
    # leaves off unless ASAN_OPTIONS asks for it (nothing here does); without the branch the instrumented
    # code compiles about 7% faster.
    add_compile_options(-fsanitize-address-use-after-return=never)
  endif()
endif()
if(RUMMY_SANITIZE)
  # Sanitized code runs only the tests, which take seconds: -O0 with line tables compiles in little more than
  # half the time of -O1 (instrumented Beast and JSON templates are what costs) and still gives sanitizer
  # reports with file and line. Warnings that need the optimiser are checked by the normal build.
  # RUMMY_SANITIZE_LINES=OFF (CI) leaves the line tables out as well, about a tenth less compile time: a
  # report then names each function with its offset, and since -O0 code is the same with or without line
  # tables, a build with them (the default) turns that offset into a line (llvm-symbolizer --obj=...).
  option(RUMMY_SANITIZE_LINES "Sanitized build: line tables for file and line in reports" ON)
  if(RUMMY_SANITIZE_LINES)
    set(rummy_sanitize_debug -g1)
  else()
    set(rummy_sanitize_debug -g0)
  endif()
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 ${rummy_sanitize_debug} -DNDEBUG")
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O0 ${rummy_sanitize_debug} -DNDEBUG")
endif()
if(RUMMY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "fuzz targets need clang: -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
  endif()
  # libFuzzer's coverage counters go only into the fuzz targets and what they link (fuzz/CMakeLists.txt):
  # in a build that also holds the tests and tools, compiling them everywhere would cost a quarter more.
endif()
