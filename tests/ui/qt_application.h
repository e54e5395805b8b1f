#pragma once
// Qt tests run under GoogleTest: one QApplication for the whole test program, created before
// the first test and destroyed after the last. Add qt_application.cpp to a test's sources.
#include <QApplication>
#include <QTest>

#include <functional>

namespace lorvane::test {

// Processes events until `condition` holds or `timeout_ms` passes; whether it held.
bool wait_for(const std::function<bool()> &condition, int timeout_ms = 5000);

} // namespace lorvane::test
