/*
 * Resolves test inputs against the shared-data root, which the environment can override, or
 * against the fixtures root, and reads files whole as bytes. Each TemporaryFolder owns a newly
 * made, owner-only folder under the system temporary folder, which its destructor deletes
 * recursively.
 */
#include "support/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace lorvane::test {

std::filesystem::path shared_data(const std::string &relative)
{
    const char *moved = std::getenv("LORVANE_SHARED_DATA");
    // An unset or empty LORVANE_SHARED_DATA falls back to the default root fixed at build time.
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
    // If the file cannot be opened, the stream is failed, so the iterator range and the result are
    // both empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TemporaryFolder::TemporaryFolder()
{
    // create_directory makes the folder only when it did not exist: a name another test took
    // meanwhile is simply tried again.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto name = "lorvane-test-" + std::to_string(random() % 1000000000000ULL);
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) {
            path_ = base / name;
            // The error from narrowing the permissions is not checked, so the folder is kept even
            // if this step fails.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Errors go into a discarded code, so the destructor cannot throw.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace lorvane::test
