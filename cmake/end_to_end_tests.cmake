# add_end_to_end_tests(TARGET PROGRAM SOURCES... [LIBRARIES ...] [LABELS ...]): a test binary of
# the PROGRAM binary (arbolade or soundex), which it finds at PROGRAM_PATH and runs through
# test_support; its tests are named "PROGRAM.". Each run has a time limit of its own, and the
# limits of a test's runs together fit under its TIMEOUT, so that a run that never ends fails as a
# named case. Cases of a table run as tests of their own are named by the table, not their values.
function(add_end_to_end_tests target program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;LIBRARIES;LABELS")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target}
    PRIVATE test_support ${arg_LIBRARIES} project_warnings GTest::gtest_main)
  string(TOUPPER ${program} name)
  target_compile_definitions(${target} PRIVATE ${name}_PATH="$<TARGET_FILE:${program}>")
  add_dependencies(${target} ${program})
  set(properties TIMEOUT 1500)
  if(arg_LABELS)
    list(APPEND properties LABELS ${arg_LABELS})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${program}." NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()
