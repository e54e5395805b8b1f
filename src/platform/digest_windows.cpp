/*
 * Computes a digest through Windows CNG: the algorithm maps to a CNG name, a provider handle is
 * opened for this one call and closed by its destructor, the provider reports the digest length,
 * and the input is hashed in parts before the result is finished into a string of that length. Any
 * failing step gives nullopt.
 */
#include "platform/digest.h"

#include <windows.h>
// windows.h first: bcrypt.h relies on its types.
#include <bcrypt.h>

#include <algorithm>

namespace lorvane::platform {
namespace {

const wchar_t *algorithm_name(DigestAlgorithm algorithm)
{
    switch (algorithm) {
    case DigestAlgorithm::md4:
        return BCRYPT_MD4_ALGORITHM;
    case DigestAlgorithm::md5:
        return BCRYPT_MD5_ALGORITHM;
    case DigestAlgorithm::sha1:
        return BCRYPT_SHA1_ALGORITHM;
    case DigestAlgorithm::sha256:
        return BCRYPT_SHA256_ALGORITHM;
    case DigestAlgorithm::sha384:
        return BCRYPT_SHA384_ALGORITHM;
    case DigestAlgorithm::sha512:
        return BCRYPT_SHA512_ALGORITHM;
    }
    // Reached only for a value outside the enumeration; the null name leaves the handle empty.
    return nullptr;
}

class AlgorithmHandle final {
public:
    explicit AlgorithmHandle(const wchar_t *name)
    {
        // On failure handle_ is set to null so get() reports it and the destructor closes nothing.
        if (!name || BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0) < 0)
            handle_ = nullptr;
    }
    ~AlgorithmHandle()
    {
        if (handle_)
            BCryptCloseAlgorithmProvider(handle_, 0);
    }
    AlgorithmHandle(const AlgorithmHandle &) = delete;
    AlgorithmHandle &operator=(const AlgorithmHandle &) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

} // namespace

std::optional<std::string> digest(DigestAlgorithm algorithm, std::string_view bytes)
{
    AlgorithmHandle provider(algorithm_name(algorithm));
    if (!provider.get())
        return std::nullopt;
    DWORD size = 0;
    ULONG written = 0;
    if (BCryptGetProperty(provider.get(), BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&size), sizeof size, &written,
                          0) < 0)
        return std::nullopt;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(provider.get(), &hash, nullptr, 0, nullptr, 0, 0) < 0)
        return std::nullopt;
    bool ok = true;
    // BCryptHashData takes at most 4 GiB a call.
    for (std::size_t at = 0; ok && at < bytes.size();) {
        // Parts of at most 1 GiB fit a ULONG: 3 GiB of input takes three calls, and empty input
        // none before finishing.
        const ULONG part = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - at, 0x40000000));
        ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char *>(bytes.data() + at)), part, 0) >= 0;
        at += part;
    }
    std::string value(size, '\0');
    ok = ok && BCryptFinishHash(hash, reinterpret_cast<PUCHAR>(value.data()), size, 0) >= 0;
    BCryptDestroyHash(hash);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace lorvane::platform
