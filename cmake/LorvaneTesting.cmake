include(GoogleTest)

# lorvane_mark_for_windows(NAME why): a test program that cannot be built or hold on Windows.
# It is not built there, but listed with its reason in windows-marked-tests.txt of the build
# folder, which the Windows check prints and counts.
# The reason for test programs that run the catalogue service inside them: none when the
# service is built (the Windows check builds it for them).
if(LORVANE_BUILD_SERVICE)
  set(LORVANE_NEEDS_SERVICE "")
else()
  set(LORVANE_NEEDS_SERVICE "runs the catalogue service inside the test program, which this build leaves out")
endif()
# The reason for test programs that make or read workbooks with other programs.
set(LORVANE_NEEDS_OPENPYXL "makes or reads its workbooks with Python's openpyxl (and xlsx2csv), Debian programs that only the Linux side runs")
function(lorvane_mark_for_windows name why)
  set_property(GLOBAL APPEND PROPERTY LORVANE_WINDOWS_MARKED "${name}: ${why}")
endfunction()

# lorvane_add_test(NAME n SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s] [QT] [WINDOWS_MARK why])
# Builds one GoogleTest executable and registers it with CTest under the given labels
# (the layer name, plus "tsan" for tests that must also pass under ThreadSanitizer).
function(lorvane_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT;WINDOWS_MARK" "SOURCES;LIBS;LABELS" ${ARGN})
  if(WIN32 AND T_WINDOWS_MARK)
    lorvane_mark_for_windows(${T_NAME} "${T_WINDOWS_MARK}")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE lorvane_flags lorvane_test_support ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
    if(WIN32)
      # Under Wine the slowest program takes seconds; a hang (Wine's, at exit) should cost
      # little before ctest runs the program again.
      set(T_TIMEOUT 120)
    endif()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_color=no)
  if("tsan" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY LORVANE_TSAN_TESTS ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LORVANE_SHARED_DATA=${LORVANE_SHARED_DATA_DIR}")
endfunction()

# lorvane_test_runs_program(TEST PROGRAM): TEST starts the program PROGRAM as a child process and
# finds it with test::program_path() (support/program_path.h). The path goes into one small
# generated source, so the test's own files compile alike in every clone.
function(lorvane_test_runs_program test program)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${test}_program_path.cpp)
  file(GENERATE OUTPUT ${source} CONTENT
    "#include \"support/program_path.h\"\n\nconst char *lorvane::test::program_path()\n{\n    return \"$<TARGET_FILE:${program}>\";\n}\n")
  target_sources(${test} PRIVATE ${source})
  add_dependencies(${test} ${program})
endfunction()
