#pragma once
// The inside of CatalogueService, shared by its start-up code and its endpoint handlers.
#include <array>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "service/captcha.h"
#include "service/catalogue.h"
#include "service/catalogue_service.h"
#include "service/demo_data.h"
#include "service/loopback_server.h"

namespace lorvane::service {

inline constexpr const char *kSessionCookie = "ASPSESSIONID";

struct CatalogueService::Impl {
    explicit Impl(ServiceOptions given);

    // Draws under one lock, so that handlers on many threads can share the generator.
    double uniform();
    int below(int bound);
    Bytes random_bytes(std::size_t count);
    std::uint32_t random_seed32();

    void register_routes();

    ServiceOptions options;
    std::vector<Account> accounts; // the given ones first, so they can replace a built-in one
    std::array<std::unique_ptr<Catalogue>, kCatalogueCount> catalogues;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<CaptchaSessions> sessions;
    std::thread listener;
    int port = -1;
    bool started = false;
    std::string error;

    std::mutex random_mutex;
    std::mt19937_64 random;
};

} // namespace lorvane::service
