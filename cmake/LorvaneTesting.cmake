include(GoogleTest)

# lorvane_add_test(NAME n SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [QT])
# Builds one GoogleTest executable and registers it with CTest under the given labels
# (the layer name, plus "tsan" for tests that must also pass under ThreadSanitizer).
function(lorvane_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE lorvane_flags lorvane_test_support ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LORVANE_SHARED_DATA=${LORVANE_SHARED_DATA_DIR}")
endfunction()
