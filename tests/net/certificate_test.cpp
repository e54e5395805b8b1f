// Both request routines verify the server's certificate: a server whose certificate no known
// authority signed is refused before any request reaches it.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <thread>

#include "net/api_http_request.h"
#include "net/com_http_request.h"
#include "net/http_failure.h"

namespace lorvane {
namespace {

// A certificate for 127.0.0.1, valid now, signed by its own key.
struct SelfSigned {
    // Builds a P-256 key and a version 3 certificate (the field holds 2) valid from a minute ago
    // to an hour ahead. Issuer equals subject and the key signs itself, so no known authority
    // vouches for it.
    SelfSigned()
    {
        key = EVP_EC_gen("P-256");
        certificate = X509_new();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME *name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509_EXTENSION *address = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(certificate, address, -1);
        X509_EXTENSION_free(address);
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned &) = delete;
    SelfSigned &operator=(const SelfSigned &) = delete;

    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
};

class SelfSignedServer {
public:
    // server_ is built from identity_, which is declared before it and so is constructed first.
    SelfSignedServer() : server_(identity_.certificate, identity_.key)
    {
        server_.Get("/", [this](const httplib::Request &, httplib::Response &response) {
            ++requests_;
            response.set_content("secret", "text/plain");
        });
        // bind_to_any_port picks a free port and returns a negative value on failure, which
        // valid() checks.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() ends listen_after_bind on the server thread, which join then waits for.
    ~SelfSignedServer()
    {
        server_.stop();
        thread_.join();
    }
    SelfSignedServer(const SelfSignedServer &) = delete;
    SelfSignedServer &operator=(const SelfSignedServer &) = delete;

    bool valid() const { return server_.is_valid() && port_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    int requests() const { return requests_; }

private:
    SelfSigned identity_;
    httplib::SSLServer server_;
    int port_ = 0;
    // Atomic because the handler on the server thread increments it while the test thread reads
    // it.
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// libcurl write callback; returning size * count tells libcurl that every byte was taken.
std::size_t append_body(char *data, std::size_t size, std::size_t count, void *user)
{
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}

// The control: with the check switched off, the same server answers.
std::string fetch_without_certificate_check(const std::string &url)
{
    CURL *handle = curl_easy_init();
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // Only this control call turns peer verification off; both request routines keep it on.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return body;
}

TEST(CertificateCheck, ServerAnswersWhenNothingIsChecked)
{
    SelfSignedServer server;
    ASSERT_TRUE(server.valid());
    EXPECT_EQ(fetch_without_certificate_check(server.url()), "secret");
}

TEST(CertificateCheck, ApiHttpRequestRefusesAnUnknownAuthority)
{
    SelfSignedServer server;
    ASSERT_TRUE(server.valid());
    ApiHttpArguments a;
    EXPECT_EQ(ApiHttpRequest(server.url(), a), "");
    EXPECT_EQ(a.status_text, http_failure::kSend);
    // Zero requests means the handshake failed before any HTTP request reached the handler.
    EXPECT_EQ(server.requests(), 0);
}

TEST(CertificateCheck, ComHttpRequestRefusesAnUnknownAuthority)
{
    SelfSignedServer server;
    ASSERT_TRUE(server.valid());
    ComHttpArguments a;
    EXPECT_EQ(ComHttpRequest(server.url(), a), "");
    EXPECT_EQ(a.status_code, 0);
    EXPECT_EQ(server.requests(), 0);
}

} // namespace
} // namespace lorvane
