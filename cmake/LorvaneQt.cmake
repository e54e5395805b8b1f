# Qt, found once for the whole tree so that every folder sees the same imported targets.
# Qt Test's interface defines QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR as absolute paths
# of the build and source folders (for QFINDTESTDATA, which the tests do not use): they would make
# every Qt test's compile differ between two clones, so the compiler cache could never share them.
find_package(Qt6 REQUIRED COMPONENTS Gui Widgets Test)
get_target_property(lorvane_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER lorvane_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${lorvane_qt_test_definitions}")
