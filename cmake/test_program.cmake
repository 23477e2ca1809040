# One test program of GoogleTest cases: its sources, the libraries it links, the built programs it
# runs (made before it; their paths are in tests/support/built_paths.h), and how CTest finds its
# cases.
#   test_program(<name> SOURCES ... [LIBRARIES ...] [PROGRAMS ...] [SHIFT_JIS] [LINK_OPTIONS ...]
#                [DISCOVERY_TIMEOUT <seconds>] [PROPERTIES <property> <value> ...])
# SHIFT_JIS compiles its texts as the programs' own (Shift-JIS), for expected messages.
function(test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 TEST "SHIFT_JIS" "DISCOVERY_TIMEOUT" "SOURCES;LIBRARIES;PROGRAMS;LINK_OPTIONS;PROPERTIES")
  add_executable(${name} ${TEST_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${TEST_LIBRARIES} built_paths GTest::gtest_main)
  if(TEST_PROGRAMS)
    add_dependencies(${name} ${TEST_PROGRAMS})
  endif()
  if(TEST_SHIFT_JIS)
    shift_jis_texts(${name})
  endif()
  if(TEST_LINK_OPTIONS)
    target_link_options(${name} PRIVATE ${TEST_LINK_OPTIONS})
  endif()
  set(discovery)
  if(TEST_DISCOVERY_TIMEOUT)
    list(APPEND discovery DISCOVERY_TIMEOUT ${TEST_DISCOVERY_TIMEOUT})
  endif()
  if(TEST_PROPERTIES)
    list(APPEND discovery PROPERTIES ${TEST_PROPERTIES})
  endif()
  gtest_discover_tests(${name} ${discovery})
endfunction()
