// --fault on /marc_t.asp: what a client sees of each kind of failure.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <thread>

#include "raw_socket.h"
#include "service/demo_data.h"
#include "support/running_service.h"
#include "text/text_between.h"

namespace lorvane {
namespace {

using service::FaultKind;

// Builds the lookup as raw bytes for raw_exchange, asking catalogue 1 for the first ISBN of
// in_first; the closing blank line ends the request head, and without it the service would keep
// waiting for more header lines.
std::string lookup_request()
{
    return "GET /marc_t.asp?t=20241001&lx=1&id=" + service::demo_data().in_first.front() +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// A single fault at rate 1.0 is drawn on every lookup, so each test below meets its fault on the
// first request.
service::ServiceOptions always(FaultKind kind)
{
    service::ServiceOptions options;
    options.faults = {{kind, 1.0}};
    return options;
}

// Reads the number after the first "Content-Length: " in a raw reply; stoul stops at the "\r"
// ending the header, so "Content-Length: 120\r\n" gives 120. The match is case-sensitive, and a
// reply without that header gives 0.
std::size_t content_length(const std::string &reply)
{
    const std::string key = "Content-Length: ";
    const std::size_t at = reply.find(key);
    return at == std::string::npos ? 0 : std::stoul(reply.substr(at + key.size()));
}

TEST(Fault, ErrorIsAn500Page)
{
    test::RunningService service(always(FaultKind::error));
    const auto reply = httplib::Client(service.base_url()).Get("/marc_t.asp?t=20241001&lx=1&id=9787500000006");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    // The error page has nothing between the verdict markers, so a client reading the verdict
    // finds none.
    EXPECT_TRUE(text_between(reply->body, "<a>", "</a>").empty());
}

TEST(Fault, ResetClosesTheConnectionWithoutAnAnswer)
{
    // A raw socket is used because httplib would only report a failed result; the test needs to
    // see that the connection ended in a reset before any byte came back.
    test::RunningService service(always(FaultKind::reset));
    const test::RawExchange exchange = test::raw_exchange(service.port(), lookup_request());
    ASSERT_TRUE(exchange.connected);
    EXPECT_TRUE(exchange.closed);
    EXPECT_TRUE(exchange.reset);
    EXPECT_TRUE(exchange.received.empty());
}

TEST(Fault, TruncateSendsHeadersAnnouncingMoreThanTheBodyThenCloses)
{
    // Truncate sends a complete head whose Content-Length exceeds the bytes that follow, then
    // closes.
    test::RunningService service(always(FaultKind::truncate));
    const test::RawExchange exchange = test::raw_exchange(service.port(), lookup_request());
    ASSERT_TRUE(exchange.closed);
    const std::size_t head_end = exchange.received.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos) << exchange.received;
    EXPECT_EQ(exchange.received.substr(0, 15), "HTTP/1.1 200 OK");
    // The body is what follows the blank line: with 150 bytes received and "\r\n\r\n" at 100, it
    // is 150 - 100 - 4 = 46 bytes, which must be above zero and below the announced length.
    const std::size_t body = exchange.received.size() - head_end - 4;
    EXPECT_GT(body, 0u);
    EXPECT_LT(body, content_length(exchange.received));
}

TEST(Fault, GarbageIsA200ReplyWithoutTheMarkers)
{
    test::RunningService service(always(FaultKind::garbage));
    const auto reply = httplib::Client(service.base_url()).Get("/marc_t.asp?t=20241001&lx=1&id=9787500000006");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->body.empty());
    EXPECT_EQ(reply->body.find("<marc>"), std::string::npos);
}

TEST(Fault, HangAnswersNothingUntilTheClientGivesUp)
{
    test::RunningService service(always(FaultKind::hang));
    // Reading stops after 300 ms of silence; nothing received and no close means the service holds
    // the connection open without answering.
    const test::RawExchange exchange = test::raw_exchange(service.port(), lookup_request(), 300);
    EXPECT_TRUE(exchange.connected);
    EXPECT_FALSE(exchange.closed);
    EXPECT_TRUE(exchange.received.empty());
    // The client has gone; other endpoints still answer.
    const auto reply = httplib::Client(service.base_url()).Get("/update.asp");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST(Fault, HangingLookupsDoNotBlockStop)
{
    // Held through a unique_ptr so the test can stop the service by resetting it while the four
    // lookups still wait.
    auto service = std::make_unique<test::RunningService>(always(FaultKind::hang));
    std::vector<std::future<bool>> waiting;
    for (int i = 0; i < 4; ++i) {
        // Each lookup runs on its own thread with the URL copied in, so the thread never touches
        // the service object once it is destroyed; the 60 s read timeout is far longer than the
        // test should take.
        waiting.push_back(std::async(std::launch::async, [url = service->base_url()] {
            httplib::Client client(url);
            client.set_read_timeout(60, 0);
            return static_cast<bool>(client.Get("/marc_t.asp?t=20241001&lx=1&id=9787500000006"));
        }));
    }
    // Give the lookups time to arrive and stall; another request still gets through.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(httplib::Client(service->base_url()).Get("/update.asp"));
    service.reset(); // stops; would wait for the 60 s client time-out if hangs held it
    // Each future must give false: the hanging lookup got no response, its connection ended by the
    // stop rather than by a reply.
    for (auto &lookup : waiting)
        EXPECT_FALSE(lookup.get());
}

TEST(Fault, FaultsApplyOnlyToTheLookup)
{
    // With error at rate 1 every lookup would fail, so 200 from the update page and the captcha
    // shows the fault is drawn only for /marc_t.asp.
    test::RunningService service(always(FaultKind::error));
    httplib::Client client(service.base_url());
    EXPECT_EQ(client.Get("/update.asp")->status, 200);
    EXPECT_EQ(client.Get("/ccadmin/safecode.asp?")->status, 200);
}

TEST(Fault, RateZeroNeverFails)
{
    service::ServiceOptions options;
    // A rate of 0.0 stays in the list but is never drawn: twenty lookups over one client all get
    // 200.
    options.faults = {{FaultKind::reset, 0.0}};
    test::RunningService service(std::move(options));
    httplib::Client client(service.base_url());
    for (int i = 0; i < 20; ++i) {
        const auto reply = client.Get("/marc_t.asp?t=20241001&lx=1&id=9787500000006");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

TEST(Fault, PartialRateFailsSomeLookupsAndAnswersTheRest)
{
    service::ServiceOptions options;
    options.faults = {{FaultKind::error, 0.5}};
    // A fixed seed gives the same draws on each run; with rate 0.5 over 100 lookups, requiring
    // more than 20 on each side leaves wide room around the expected 50.
    options.random_seed = 42;
    test::RunningService service(std::move(options));
    httplib::Client client(service.base_url());
    int failed = 0;
    int answered = 0;
    for (int i = 0; i < 100; ++i) {
        const auto reply = client.Get("/marc_t.asp?t=20241001&lx=1&id=9787500000006");
        ASSERT_TRUE(reply);
        (reply->status == 500 ? failed : answered) += 1;
    }
    EXPECT_GT(failed, 20);
    EXPECT_GT(answered, 20);
}

// One draw in [0, 1) for choose_fault and the index of the fault it should pick.
struct ChoiceCase {
    double draw;
    int expected; // index into kinds, -1: none
};

class ChooseFault : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseFault, RatesTakeTheirShareOneAfterTheOther)
{
    // Rates take consecutive slices of [0, 1) in list order: error covers [0, 0.1), reset at 0.0
    // covers nothing, hang covers [0.1, 0.3), and past 0.3 no fault is chosen. So 0.1 misses both
    // error and the empty reset slice and lands on hang, index 2.
    const std::vector<service::Fault> faults = {
        {FaultKind::error, 0.1}, {FaultKind::reset, 0.0}, {FaultKind::hang, 0.2}};
    const auto chosen = service::choose_fault(faults, GetParam().draw);
    if (GetParam().expected < 0) {
        EXPECT_FALSE(chosen);
    } else {
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, faults[static_cast<std::size_t>(GetParam().expected)].kind);
    }
}

// Draws sit just inside and just outside each slice edge, plus both ends of the range.
INSTANTIATE_TEST_SUITE_P(Draws, ChooseFault,
                         ::testing::Values(ChoiceCase{0.0, 0}, ChoiceCase{0.099, 0}, ChoiceCase{0.1, 2},
                                           ChoiceCase{0.299, 2}, ChoiceCase{0.31, -1}, ChoiceCase{0.999, -1}));

} // namespace
} // namespace lorvane
