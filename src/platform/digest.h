#pragma once
// Message digests by the system's own provider: OpenSSL where the program is built with it
// (Linux), the Windows CNG (BCrypt) on Windows.
#include <optional>
#include <string>
#include <string_view>

namespace lorvane::platform {

enum class DigestAlgorithm { md4, md5, sha1, sha256, sha384, sha512 };

// The digest's raw bytes; nullopt when the provider cannot compute it.
std::optional<std::string> digest(DigestAlgorithm algorithm, std::string_view bytes);

} // namespace lorvane::platform
