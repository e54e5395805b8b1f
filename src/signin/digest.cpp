/*
 * Maps the CryptoAPI ids onto the platform's digest algorithms, hex-encodes the digest through an
 * upper-case table, and lets md5_hex reshape that text for case and length.
 */
#include "signin/digest.h"

#include <cctype>
#include <optional>

#include "platform/digest.h"

namespace lorvane {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<platform::DigestAlgorithm> algorithm_of(unsigned algorithm_id)
{
    // Any other id gives nullopt, and so empty text.
    switch (algorithm_id) {
    case kAlgorithmMd4:
        return platform::DigestAlgorithm::md4;
    case kAlgorithmMd5:
        return platform::DigestAlgorithm::md5;
    case kAlgorithmSha1:
        return platform::DigestAlgorithm::sha1;
    case kAlgorithmSha256:
        return platform::DigestAlgorithm::sha256;
    case kAlgorithmSha384:
        return platform::DigestAlgorithm::sha384;
    case kAlgorithmSha512:
        return platform::DigestAlgorithm::sha512;
    default:
        return std::nullopt;
    }
}

} // namespace

Text crypto_hash_hex(std::string_view bytes, unsigned algorithm_id, int digest_length)
{
    const auto algorithm = algorithm_of(algorithm_id);
    if (!algorithm)
        return {};
    const auto value = platform::digest(*algorithm, bytes);
    // A negative length or one below the digest's size fails: 16 offered for SHA-1's 20 bytes
    // gives empty text.
    if (!value || digest_length < 0 || static_cast<std::size_t>(digest_length) < value->size())
        return {};
    Text hex;
    hex.reserve(2 * value->size());
    for (const char byte : *value) {
        const auto b = static_cast<unsigned char>(byte);
        // High nibble first: byte 0xAB gives 'A' then 'B'.
        hex.push_back(kHexDigits[b >> 4]);
        hex.push_back(kHexDigits[b & 0x0F]);
    }
    return hex;
}

Text md5_hex(std::string_view bytes, bool upper_case, bool short_form)
{
    Text hex = crypto_hash_hex(bytes, kAlgorithmMd5, 16);
    if (!upper_case)
        for (char &c : hex)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (short_form && !hex.empty())
        hex = hex.substr(8, 16);
    return hex;
}

} // namespace lorvane
