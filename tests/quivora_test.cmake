# quivora_add_test(NAME name SOURCES a.cpp b.cpp LIBS quivora_core)
function(quivora_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    QUIVORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUIVORA_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  # A hung test fails instead of holding up the run.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600
    ENVIRONMENT "QUIVORA_BINARY=$<TARGET_FILE:quivora>")
endfunction()
