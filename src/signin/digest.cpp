#include "signin/digest.h"

#include <cctype>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace lorvane {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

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

const EVP_MD *digest_of(unsigned algorithm_id)
{
    switch (algorithm_id) {
    case kAlgorithmMd4:
        return md4();
    case kAlgorithmMd5:
        return EVP_md5();
    case kAlgorithmSha1:
        return EVP_sha1();
    case kAlgorithmSha256:
        return EVP_sha256();
    case kAlgorithmSha384:
        return EVP_sha384();
    case kAlgorithmSha512:
        return EVP_sha512();
    default:
        return nullptr;
    }
}

} // namespace

Text crypto_hash_hex(std::string_view bytes, unsigned algorithm_id, int digest_length)
{
    const EVP_MD *digest = digest_of(algorithm_id);
    if (!digest || digest_length < EVP_MD_get_size(digest))
        return {};
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), value, &size, digest, nullptr) != 1)
        return {};
    Text hex;
    hex.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(kHexDigits[value[i] >> 4]);
        hex.push_back(kHexDigits[value[i] & 0x0F]);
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
