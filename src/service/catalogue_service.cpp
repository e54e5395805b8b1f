/*
 * Runs the catalogue service. Impl holds the options, the accounts, the captcha sessions, the four
 * catalogues, and a loopback HTTP server with its listener thread. start fills every catalogue
 * place with its demo catalogue, replaces the ones named by files, registers the routes, binds,
 * and listens on a thread of its own until the server runs. stop shuts the server down and joins
 * that thread. One generator, seeded from the options or from the device, serves every random need
 * under a mutex.
 */
#include "service/catalogue_service.h"

#include <chrono>

#include "service/service_impl.h"

namespace lorvane::service {

namespace {

constexpr std::size_t kSessionCapacity = 10000;
constexpr std::chrono::minutes kSessionLifetime{20};

// A given seed of 0 means none was given: two device draws, one shifted up by 32 bits, make the
// seed. Any other seed makes runs repeatable.
std::uint64_t fresh_seed(std::uint64_t given)
{
    if (given != 0)
        return given;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

CatalogueService::Impl::Impl(ServiceOptions given) : options(std::move(given)), random(fresh_seed(options.random_seed))
{
    // The accounts from the options come first, and the built-in ones after them.
    accounts = options.accounts;
    for (Account &account : builtin_accounts())
        accounts.push_back(std::move(account));
    // The session store gets its seed from this generator, so a fixed seed in the options also
    // fixes the session ids.
    sessions = std::make_unique<CaptchaSessions>(kSessionCapacity, kSessionLifetime, random());
}

double CatalogueService::Impl::uniform()
{
    std::lock_guard lock(random_mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

int CatalogueService::Impl::below(int bound)
{
    // A bound of 0 or less gives 0 instead of an empty range for the distribution.
    if (bound <= 0)
        return 0;
    std::lock_guard lock(random_mutex);
    return std::uniform_int_distribution<int>(0, bound - 1)(random);
}

Bytes CatalogueService::Impl::random_bytes(std::size_t count)
{
    std::lock_guard lock(random_mutex);
    Bytes bytes(count, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (char &c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

std::uint32_t CatalogueService::Impl::random_seed32()
{
    std::lock_guard lock(random_mutex);
    return static_cast<std::uint32_t>(random());
}

CatalogueService::CatalogueService(ServiceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

CatalogueService::~CatalogueService()
{
    stop();
}

bool CatalogueService::start()
{
    Impl &impl = *impl_;
    // The server is kept after stop, so a service that was stopped, or that failed after binding,
    // cannot be started again.
    if (impl.started || impl.server) {
        impl.error = "the service was already started";
        return false;
    }
    // The demo catalogues fill all four places first, so a number without a file still answers.
    for (int number = 1; number <= kCatalogueCount; ++number)
        impl.catalogues[static_cast<std::size_t>(number - 1)] = make_demo_catalogue(number);
    for (const CatalogueFile &file : impl.options.catalogue_files) {
        // A bad number or an unreadable file ends start before any server exists; the catalogues
        // replaced so far stay in place.
        if (file.number < 1 || file.number > kCatalogueCount) {
            impl.error = "catalogue " + std::to_string(file.number) + " does not exist (1 to 4)";
            return false;
        }
        auto loaded = load_catalogue_file(file.path);
        if (!loaded) {
            impl.error = "cannot read catalogue file " + file.path.string();
            return false;
        }
        impl.catalogues[static_cast<std::size_t>(file.number - 1)] = std::move(loaded);
    }

    // The routes are registered before binding, so the first request already finds them.
    impl.server = std::make_unique<LoopbackServer>(impl.options.worker_start);
    impl.register_routes();
    impl.port = impl.server->bind_loopback(impl.options.port);
    if (impl.port < 0) {
        impl.error = "cannot listen on 127.0.0.1:" + std::to_string(impl.options.port);
        // Dropping the server after a failed bind lets start be tried again.
        impl.server.reset();
        return false;
    }
    impl.listener = std::thread([server = impl.server.get()] { server->listen_after_bind(); });
    // stop() only takes effect once the server runs; wait for that here, so that a stop right
    // after start cannot be lost.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Checks every millisecond, for at most 10 seconds.
    while (!impl.server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!impl.server->is_running()) {
        impl.error = "the server did not start listening";
        impl.server->shut_down();
        impl.listener.join();
        return false;
    }
    impl.started = true;
    return true;
}

int CatalogueService::port() const
{
    return impl_->port;
}

std::string CatalogueService::base_url() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void CatalogueService::stop()
{
    Impl &impl = *impl_;
    // A service that was never started, or whose bind failed, has no server and nothing to stop.
    if (!impl.server)
        return;
    impl.server->shut_down();
    if (impl.listener.joinable())
        impl.listener.join();
    impl.started = false;
}

const std::string &CatalogueService::error() const
{
    return impl_->error;
}

const Catalogue &CatalogueService::catalogue(int number) const
{
    // at() throws std::out_of_range for numbers outside 1..4; 0 wraps to a huge index and also
    // throws.
    return *impl_->catalogues.at(static_cast<std::size_t>(number - 1));
}

std::string CatalogueService::request_head(const httplib::Request &request) const
{
    // Before start there is no server, so the head is empty.
    return impl_->server ? impl_->server->request_head(request) : std::string();
}

} // namespace lorvane::service
