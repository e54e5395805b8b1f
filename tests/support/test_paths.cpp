#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lorvane::test {

std::filesystem::path shared_data(const std::string &relative)
{
    const char *moved = std::getenv("LORVANE_SHARED_DATA");
    const std::filesystem::path root = (moved && *moved) ? moved : LORVANE_SHARED_DATA_DEFAULT;
    return root / relative;
}

std::filesystem::path fixture(const std::string &relative)
{
    return std::filesystem::path(LORVANE_TEST_FIXTURES_DIR) / relative;
}

std::string read_file_bytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace lorvane::test
