# Links with the fastest linker this machine has: mold, else lld (scripts/deps.sh installs lld), else the
# compiler's default. A build links about a hundred programs with full debug and sanitizer libraries, and
# BFD ld spends seconds on each. RUMMY_LINKER=default keeps the compiler's own choice.
set(RUMMY_LINKER auto CACHE STRING "Linker: auto (mold, then lld), mold, lld, or default")
set_property(CACHE RUMMY_LINKER PROPERTY STRINGS auto mold lld default)
include(CheckLinkerFlag)

if(RUMMY_LINKER STREQUAL "auto")
  set(rummy_linker_candidates mold lld)
elseif(RUMMY_LINKER STREQUAL "default")
  set(rummy_linker_candidates)
else()
  set(rummy_linker_candidates ${RUMMY_LINKER})
endif()
foreach(linker IN LISTS rummy_linker_candidates)
  check_linker_flag(CXX -fuse-ld=${linker} RUMMY_LINKER_${linker}_WORKS)
  if(RUMMY_LINKER_${linker}_WORKS)
    add_link_options(-fuse-ld=${linker})
    message(STATUS "Linking with ${linker}")
    break()
  elseif(NOT RUMMY_LINKER STREQUAL "auto")
    message(FATAL_ERROR "RUMMY_LINKER=${RUMMY_LINKER}, but the compiler cannot link with it")
  endif()
endforeach()
