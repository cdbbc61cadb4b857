enable_testing()
include(GoogleTest)

# rummy_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, each test case its own CTest entry.
function(rummy_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "RUMMY_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# rummy_bench(<name> SOURCES ... LIBS ...): a Google Benchmark executable; never run by ctest.
function(rummy_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# rummy_fuzz(<name> SOURCES ... LIBS ...): a libFuzzer target, built only with -DRUMMY_FUZZ=ON and clang.
function(rummy_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
