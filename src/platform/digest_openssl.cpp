#include "platform/digest.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace lorvane::platform {
namespace {

// OpenSSL 3 keeps MD4 in its legacy provider only. It is loaded into a library context of its
// own, once, so the default context that the rest of the program uses stays as it is.
class LegacyDigests final {
public:
    LegacyDigests()
    {
        context_ = OSSL_LIB_CTX_new();
        if (context_)
            provider_ = OSSL_PROVIDER_load(context_, "legacy");
        if (provider_)
            md4_ = EVP_MD_fetch(context_, "MD4", nullptr);
    }
    ~LegacyDigests()
    {
        EVP_MD_free(md4_);
        if (provider_)
            OSSL_PROVIDER_unload(provider_);
        OSSL_LIB_CTX_free(context_);
    }
    LegacyDigests(const LegacyDigests &) = delete;
    LegacyDigests &operator=(const LegacyDigests &) = delete;

    const EVP_MD *md4() const { return md4_; }

private:
    OSSL_LIB_CTX *context_ = nullptr;
    OSSL_PROVIDER *provider_ = nullptr;
    EVP_MD *md4_ = nullptr;
};

const EVP_MD *md4()
{
    static const LegacyDigests legacy;
    return legacy.md4();
}

const EVP_MD *digest_of(DigestAlgorithm algorithm)
{
    switch (algorithm) {
    case DigestAlgorithm::md4:
        return md4();
    case DigestAlgorithm::md5:
        return EVP_md5();
    case DigestAlgorithm::sha1:
        return EVP_sha1();
    case DigestAlgorithm::sha256:
        return EVP_sha256();
    case DigestAlgorithm::sha384:
        return EVP_sha384();
    case DigestAlgorithm::sha512:
        return EVP_sha512();
    }
    return nullptr;
}

} // namespace

std::optional<std::string> digest(DigestAlgorithm algorithm, std::string_view bytes)
{
    const EVP_MD *md = digest_of(algorithm);
    if (!md)
        return std::nullopt;
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), value, &size, md, nullptr) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char *>(value), size);
}

} // namespace lorvane::platform
