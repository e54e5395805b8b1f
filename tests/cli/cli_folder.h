#pragma once
// The folder a test runs lorvane-cli in: the input list written there, the program run there,
// the files it writes read back, and tab-separated ones cut into their fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/program_path.h"
#include "support/test_paths.h"

namespace lorvane::test {

class CliFolder : public testing::Test {
protected:
    // The input file in.txt: each line followed by CR LF.
    void write_input(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\r\n";
        write_file("in.txt", text);
    }
    void write_file(const std::string &name, const std::string &bytes)
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string &name) const { return read_file_bytes(folder_ / name); }
    bool exists(const std::string &name) const { return std::filesystem::exists(folder_ / name); }

    ProcessResult run(const std::vector<std::string> &arguments, int timeout_seconds = 120)
    {
        return run_process(program_path(), arguments, folder_.path().string(), timeout_seconds);
    }

    TemporaryFolder folder_;
};

inline std::vector<std::string> tab_fields(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// The CR LF lines of `text`, each cut into its tab-separated fields.
inline std::vector<std::vector<std::string>> table_of(const std::string &text)
{
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(tab_fields(text.substr(start, end - start)));
    return lines;
}

} // namespace lorvane::test
