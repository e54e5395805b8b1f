#pragma once
// A private folder for the files a benchmark writes, removed at the end.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace lorvane::bench {

class BenchFolder final {
public:
    BenchFolder()
    {
        path_ = std::filesystem::temp_directory_path() / ("lorvane-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder &) = delete;
    BenchFolder &operator=(const BenchFolder &) = delete;
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace lorvane::bench
