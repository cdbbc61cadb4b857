enable_testing()
include(GoogleTest)

# The tests' own files need no -O2: the code under test keeps its optimisation (and the warnings that come
# with it), while a test file at -O1 compiles in about two thirds of the time. The sanitized build is -O0.
if(NOT RUMMY_SANITIZE)
  set(RUMMY_TEST_OPTIMIZE -O1)
endif()

# GoogleTest and JSON, which nearly every test file reads, parsed once for all test executables: they are
# compiled with the same flags, so they share this one precompiled header. re2 brings -pthread to most
# tests; all of them get it, because a precompiled header is only used where _REENTRANT matches.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/rummy_test_pch.cpp CONTENT "// Only here to build the tests' precompiled header.\n")
add_library(rummy_test_pch OBJECT ${CMAKE_BINARY_DIR}/rummy_test_pch.cpp)
target_link_libraries(rummy_test_pch PRIVATE GTest::gtest GTest::gmock rummy::json)
target_compile_options(rummy_test_pch PRIVATE -pthread ${RUMMY_TEST_OPTIMIZE})
target_precompile_headers(rummy_test_pch PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)

# rummy_test(<name> SOURCES ... LIBS ... [LABELS ...]): one GoogleTest executable, each test case its own
# CTest entry. LABELS storage marks the tests that go through the web API server's database, which
# ./test --postgres runs a second time on PostgreSQL (ctest -L storage with RUMMY_TEST_POSTGRES set).
function(rummy_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE -pthread ${RUMMY_TEST_OPTIMIZE})
  target_precompile_headers(${name} REUSE_FROM rummy_test_pch)
  set(labels)
  if(T_LABELS)
    set(labels LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "RUMMY_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${labels})
endfunction()

# rummy_bench(<name> SOURCES ... LIBS ...): a Google Benchmark executable; never run by ctest.
function(rummy_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  # A sanitized build only checks that a benchmark still compiles and links (it cannot tell speed): its own
  # files skip the instrumentation, which costs most of their compile time; the libraries it links keep it.
  if(RUMMY_SANITIZE OR RUMMY_FUZZ)
    target_compile_options(${name} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

# rummy_fuzz(<name> SOURCES ... LIBS ...): a libFuzzer target, built only with -DRUMMY_FUZZ=ON and clang.
function(rummy_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY RUMMY_FUZZ_TARGETS ${name})
endfunction()
