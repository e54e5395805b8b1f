#pragma once
// Where tests find their inputs, and private folders for what they write.
#include <filesystem>
#include <string>

namespace lorvane::test {

// A file of the shared sample data (for instance "marc/qa-catalogue_unimarc_short.bnr.1993.mrc").
// The folder can be moved with the environment variable LORVANE_SHARED_DATA.
std::filesystem::path shared_data(const std::string &relative);

// A small fixture kept beside the tests ("<layer>/fixtures/<name>").
std::filesystem::path fixture(const std::string &relative);

// Reads a whole file as bytes; empty when it cannot be read.
std::string read_file_bytes(const std::filesystem::path &path);

// A fresh folder below the system temporary folder, removed with everything in it when the
// object goes.
class TemporaryFolder final {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace lorvane::test
