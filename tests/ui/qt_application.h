#pragma once
// Qt tests run under GoogleTest: one QApplication for the whole test program, created before
// the first test and destroyed after the last. Link lorvane_qt_test_application into the test.
#include <QApplication>
#include <QTest>

#include <functional>

namespace lorvane::test {

// Processes events until `condition` holds or `timeout_ms` passes; whether it held.
bool wait_for(const std::function<bool()> &condition, int timeout_ms = 5000);

} // namespace lorvane::test
