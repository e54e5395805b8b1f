#pragma once
// Tests over make_workbooks.py's workbooks, written once per test suite into a private folder.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sheets/other_programs.h"
#include "sheets/workbook.h"
#include "support/test_paths.h"
#include "text/encoding.h"

namespace lorvane::test {

class MadeWorkbooks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TemporaryFolder;
        make_workbooks(folder_->path());
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    static std::filesystem::path file(const std::string &name) { return *folder_ / name; }
    // The workbook `name`, which must open.
    static sheets::Workbook open(const std::string &name)
    {
        sheets::ReadFailure failure;
        std::optional<sheets::Workbook> workbook = sheets::Workbook::open_file(file(name), failure);
        if (!workbook)
            throw std::runtime_error(name + ": " + gbk_to_utf8(failure.reason));
        return std::move(*workbook);
    }
    static inline TemporaryFolder *folder_ = nullptr;
};

} // namespace lorvane::test
