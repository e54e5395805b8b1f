# lorvane_qt_test_application: the one QApplication of a Qt test program (tests/ui/qt_application.h),
# compiled once and linked into every Qt test. An object library, so its test environment, which
# registers itself, is always linked in.
# Not in a build without tests, whose benchmarks use the other helpers here.
if(NOT LORVANE_BUILD_GUI OR NOT LORVANE_BUILD_TESTS)
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_library(lorvane_qt_test_application OBJECT ${CMAKE_CURRENT_LIST_DIR}/../ui/qt_application.cpp)
target_link_libraries(lorvane_qt_test_application PUBLIC lorvane_flags lorvane_test_support Qt6::Widgets Qt6::Test GTest::gtest)
