/*
 * Reads the whole file and keeps only its first line: everything from the first LF is cut, then
 * one trailing CR, so "pw\r\nnext" gives "pw"; nullopt only when the read fails.
 */
#include "cli/target_password.h"

#include "worklist/file_io.h"

namespace lorvane::cli {

std::optional<std::string> read_target_password(const std::filesystem::path &path)
{
    std::optional<Bytes> bytes = read_whole_file(path);
    if (!bytes)
        return std::nullopt;
    std::string password = std::move(*bytes);
    if (const std::size_t end = password.find('\n'); end != std::string::npos)
        password.resize(end);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

} // namespace lorvane::cli
