#pragma once
// The records of a shared sample file, for the record layer's tests.
#include <string>
#include <vector>

#include "marc/record.h"
#include "support/test_paths.h"

namespace lorvane::marc {

// Each record through its record terminator; empty when the file is missing.
inline std::vector<std::string> records_of(const char *file)
{
    const std::string bytes = lorvane::test::read_file_bytes(lorvane::test::shared_data(file));
    std::vector<std::string> records;
    std::size_t start = 0;
    for (std::size_t end = bytes.find(kRecordTerminator); end != std::string::npos;
         end = bytes.find(kRecordTerminator, start)) {
        records.push_back(bytes.substr(start, end + 1 - start));
        start = end + 1;
    }
    return records;
}

} // namespace lorvane::marc
