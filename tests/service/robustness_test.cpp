// Many clients at once, bad requests, raw bytes, and stopping.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "raw_socket.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

constexpr const char *kHit = "\xC3\xFC\xD6\xD0"; // 命中

TEST(ManyClients, ThirtyTwoKeptAliveClientsAllGetTheirAnswers)
{
    service::ServiceOptions options;
    options.latency_ms = 5; // requests overlap
    test::RunningService service(std::move(options));
    // 32 threads each make 10 lookups over one kept-alive connection, 320 in all; the index c * 10
    // + i wraps around in_first, so ISBNs repeat when the list is shorter. The counters are atomic
    // because all threads add to them at once.
    const auto &isbns = service::demo_data().in_first;
    std::atomic<int> hits{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 32; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client(service.base_url());
            client.set_keep_alive(true);
            for (int i = 0; i < 10; ++i) {
                const std::string &isbn = isbns[static_cast<std::size_t>(c * 10 + i) % isbns.size()];
                const auto reply = client.Get(("/marc_t.asp?t=20241001&lx=1&id=" + isbn).c_str());
                // A lookup counts as a hit only if a reply arrived with status 200 and the hit
                // verdict; anything else is a failure.
                if (reply && reply->status == 200 && text_between(reply->body, "<a>", "</a>") == kHit)
                    ++hits;
                else
                    ++failures;
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(hits.load(), 320);
    EXPECT_EQ(failures.load(), 0);
}

struct BadRequest {
    const char *name;
    const char *method;
    const char *path;
    int status;
};

class BadRequests : public ::testing::TestWithParam<BadRequest> {};

TEST_P(BadRequests, Get4xx)
{
    // Each case gets a fresh service; the POST body plays no part in the status.
    test::RunningService service;
    httplib::Client client(service.base_url());
    const BadRequest &c = GetParam();
    const auto reply = std::string(c.method) == "GET" ? client.Get(c.path) : client.Post(c.path, "x=1", "text/plain");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_NE(reply->body.find("charset=gb2312"), std::string::npos); // a GBK page, not an empty reply
}

// Unknown paths, including one differing from a real path by a single character, give 404; a known
// path with the wrong method gives 405.
INSTANTIATE_TEST_SUITE_P(Cases, BadRequests,
                         ::testing::Values(BadRequest{"UnknownPath", "GET", "/nothing.asp", 404},
                                           BadRequest{"RootPath", "GET", "/", 404},
                                           BadRequest{"PathThatOnlyLooksAlike", "GET", "/updateXasp", 404},
                                           BadRequest{"LookupPosted", "POST", "/marc_t.asp", 405},
                                           BadRequest{"UpdatePosted", "POST", "/update.asp", 405},
                                           BadRequest{"SignInWithGet", "GET", "/ccadmin/adminloginpass.asp", 405}),
                         [](const auto &test_case) { return std::string(test_case.param.name); });

TEST(BadRequests, OversizedBodyIs413AndTheServiceGoesOn)
{
    test::RunningService service;
    httplib::Client client(service.base_url());
    // A 1 MiB form body to the sign-in page; the fresh client after it checks that the service
    // still answers.
    const auto reply =
        client.Post("/ccadmin/adminloginpass.asp", std::string(1024 * 1024, 'a'), "application/x-www-form-urlencoded");
    if (reply) { // the service may also close before the client has sent everything
        EXPECT_EQ(reply->status, 413);
    }
    EXPECT_EQ(httplib::Client(service.base_url()).Get("/update.asp")->status, 200);
}

struct RawCase {
    const char *name;
    std::string bytes;
};

class RawBytes : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawBytes, Get4xxOrAClosedConnectionAndTheServiceGoesOn)
{
    test::RunningService service;
    // Reading stops after 500 ms of silence; the service may answer with a 4xx status line or
    // close without a word, but nothing else, and the update page must still answer afterwards.
    const test::RawExchange exchange = test::raw_exchange(service.port(), GetParam().bytes, 500);
    ASSERT_TRUE(exchange.connected);
    if (!exchange.received.empty()) {
        EXPECT_EQ(exchange.received.substr(0, 10), "HTTP/1.1 4") << exchange.received.substr(0, 40);
    }
    const auto reply = httplib::Client(service.base_url()).Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

// The first case gives its length explicitly because its bytes include zeros, which would end the
// literal early; the others cover oversized lines, a head that never ends, a body shorter than
// announced, a bad chunk size and a negative length.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawBytes,
    ::testing::Values(RawCase{"Garbage", std::string("\x16\x03\x01\x00\xA5\x01\x00\x00\xA1\x03\x03\r\n\r\n", 16)},
                      RawCase{"NotHttp", "hello there\r\n\r\n"}, RawCase{"NoVersion", "GET /update.asp\r\n\r\n"},
                      RawCase{"HugeRequestLine", "GET /" + std::string(100000, 'a') + " HTTP/1.1\r\n\r\n"},
                      RawCase{"EndlessLineWithoutBreak", std::string(300000, 'x')},
                      RawCase{"BodyShorterThanAnnounced",
                              "POST /ccadmin/adminloginpass.asp HTTP/1.1\r\nContent-Length: 100\r\n\r\nadmin=x"},
                      RawCase{"BadChunkedBody", "POST /ccadmin/adminloginpass.asp HTTP/1.1\r\nTransfer-Encoding: "
                                                "chunked\r\n\r\nzz\r\nabc\r\n"},
                      RawCase{"NegativeLength",
                              "POST /ccadmin/adminloginpass.asp HTTP/1.1\r\nContent-Length: -5\r\n\r\n"},
                      RawCase{"OnlyABreak", "\r\n"}),
    [](const auto &test_case) { return std::string(test_case.param.name); });

TEST(RequestHead, ExtraRoutesSeeTheRequestExactlyAsSent)
{
    service::ServiceOptions options;
    // Stays null until the service is constructed; the handler reads it only on a request, and the
    // first request is sent after it is set.
    service::CatalogueService *running = nullptr;
    // The extra_routes hook adds a test route to the service's own server.
    options.extra_routes = [&running](httplib::Server &server) {
        server.Get("/echo-head", [&running](const httplib::Request &request, httplib::Response &response) {
            response.set_content(running->request_head(request), "text/plain");
        });
    };
    test::RunningService service(std::move(options));
    running = &service.service();
    // Lower-case and mixed header names in this order check that request_head returns the head
    // byte for byte rather than rebuilding it from parsed headers.
    const std::string request = "GET /echo-head HTTP/1.1\r\nhost: 127.0.0.1\r\nX-Second: b\r\nAccept-Encoding: gzip\r\n"
                                "cookie: a=1\r\nConnection: close\r\n\r\n";
    const test::RawExchange exchange = test::raw_exchange(service.port(), request);
    const std::size_t body = exchange.received.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(exchange.received.substr(body + 4), request);
    // Asked for gzip, but the service's bytes come as they are.
    EXPECT_EQ(exchange.received.find("Content-Encoding"), std::string::npos);
}

// A client that embeds the service sets up each of its worker threads (the client lowers their
// priority): every request is answered on a thread that went through that set-up.
TEST(WorkerStart, EveryRequestIsAnsweredOnAThreadThatRanIt)
{
    // Guards started, which worker threads fill while handlers on other workers read it.
    std::mutex mutex;
    std::set<std::thread::id> started;
    service::ServiceOptions options;
    options.latency_ms = 5; // requests overlap, so several workers answer
    // worker_start runs on each worker thread; recording its id lets the route tell whether the
    // thread answering has run it.
    options.worker_start = [&] {
        std::lock_guard lock(mutex);
        started.insert(std::this_thread::get_id());
    };
    options.extra_routes = [&](httplib::Server &server) {
        server.Get("/started", [&](const httplib::Request &, httplib::Response &response) {
            std::lock_guard lock(mutex);
            response.set_content(started.count(std::this_thread::get_id()) ? "yes" : "no", "text/plain");
        });
    };
    test::RunningService service(std::move(options));
    std::vector<std::string> answers(8);
    std::vector<std::thread> clients;
    for (std::string &answer : answers)
        clients.emplace_back([&answer, url = service.base_url()] {
            const auto reply = httplib::Client(url).Get("/started");
            answer = reply ? reply->body : "no reply";
        });
    for (std::thread &client : clients)
        client.join();
    // Any "no" would mean a request was answered on a thread that never ran worker_start.
    EXPECT_EQ(answers, std::vector<std::string>(8, "yes"));
}

TEST(Latency, DelayedAnswersAreStillComplete)
{
    service::ServiceOptions options;
    // A delay of 20 ms plus up to 20 ms of jitter must neither cut nor alter the answer.
    options.latency_ms = 20;
    options.jitter_ms = 20;
    test::RunningService service(std::move(options));
    const auto reply = httplib::Client(service.base_url())
                           .Get(("/marc_t.asp?t=20241001&lx=1&id=" + service::demo_data().in_first[1]).c_str());
    ASSERT_TRUE(reply);
    EXPECT_EQ(text_between(reply->body, "<a>", "</a>"), kHit);
}

TEST(Stop, IdleKeptAliveConnectionsAndALongLatencyDoNotHoldIt)
{
    service::ServiceOptions options;
    // 600000 ms is ten minutes, so a stop that waited for this request or for the silent
    // connection would hold the test that long.
    options.latency_ms = 600000;
    auto service = std::make_unique<test::RunningService>(std::move(options));
    const test::SilentConnection idle(service->port());
    std::thread waiting([url = service->base_url()] {
        httplib::Client client(url);
        client.set_read_timeout(600, 0);
        client.Get("/update.asp");
    });
    // The 200 ms give the request time to reach the service and start its delay before the service
    // is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service.reset();
    waiting.join();
    // Confirms the idle connection really was open while the service stopped.
    EXPECT_TRUE(idle.connected());
}

TEST(Start, SecondStartAndATakenPortFail)
{
    test::RunningService first;
    // Starting a running service again fails; a second service on the taken port fails and leaves
    // a message in error().
    EXPECT_FALSE(first.service().start());
    service::ServiceOptions options;
    options.port = first.port();
    service::CatalogueService second(std::move(options));
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.error().empty());
}

TEST(Start, UnreadableCatalogueFileFailsWithItsName)
{
    service::ServiceOptions options;
    // A catalogue file that cannot be read makes start fail, and error() names its path.
    options.catalogue_files.push_back({2, "/nonexistent/catalogue.iso"});
    service::CatalogueService service(std::move(options));
    EXPECT_FALSE(service.start());
    EXPECT_NE(service.error().find("/nonexistent/catalogue.iso"), std::string::npos);
}

} // namespace
} // namespace lorvane
