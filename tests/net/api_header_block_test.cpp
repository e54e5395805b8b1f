/*
 * Table-driven checks of api_request_header_block, which builds one header block from
 * ApiHttpArguments. Each case starts from default arguments, changes a few fields through with(),
 * and compares the whole block. The expectations show the pattern: caller lines come first and
 * displace a default line of the same name; the remaining defaults follow in a fixed order; a form
 * content type is added for method 1; a Cookie line comes last. Keep-alive and normalisation rules
 * decide which caller lines survive.
 */
#include <gtest/gtest.h>

#include "net/api_http_request.h"

namespace lorvane {
namespace {

// The five default lines, in the order the block lists them when complete_headers is on.
const Text kUserAgent = "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
const Text kAccept = "Accept: text/html, application/xhtml+xml, */*";
const Text kEncoding = "Accept-Encoding: gbk, GB2312";
const Text kLanguage = "Accept-Language: zh-cn";
// Not one of the defaults: only the post cases (method 1) get it, placed between Accept-Language
// and Cache-Control.
const Text kForm = "Content-Type: application/x-www-form-urlencoded";
const Text kCache = "Cache-Control: no-cache";
// The default block alone: its lines are joined by CR LF, with none after Cache-Control.
const Text kDefaults = kUserAgent + "\r\n" + kAccept + "\r\n" + kEncoding + "\r\n" + kLanguage + "\r\n" + kCache;

// name becomes the generated test name through the lambda at the end, so each must be unique and
// use only letters, digits and underscores.
struct BlockCase {
    const char *name;
    ApiHttpArguments arguments;
    Text expected;
};

// Starts from default-constructed arguments and lets a lambda set only the fields a case is about;
// auto makes it take any callable.
ApiHttpArguments with(auto &&change)
{
    ApiHttpArguments a;
    change(a);
    return a;
}

class ApiHeaderBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(ApiHeaderBlock, AppliesDefaultsNormalisationKeepAliveAndCookieRules)
{
    EXPECT_EQ(api_request_header_block(GetParam().arguments), GetParam().expected);
}

// The final argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApiHeaderBlock,
    testing::Values(
        BlockCase{"url_only", ApiHttpArguments{}, kDefaults},
        BlockCase{"post_adds_form_type_before_cache_control", with([](ApiHttpArguments &a) { a.method = 1; }),
                  kUserAgent + "\r\n" + kAccept + "\r\n" + kEncoding + "\r\n" + kLanguage + "\r\n" + kForm + "\r\n" +
                      kCache},
        BlockCase{"post_keeps_callers_type", with([](ApiHttpArguments &a) {
                      // The caller's lower-case content-type line comes out capitalised and first,
                      // and no form type is added after it.
                      a.method = 1;
                      a.extra_headers = "content-type:text/plain";
                  }),
                  "Content-Type:text/plain\r\n" + kDefaults},
        BlockCase{"get_has_no_form_type", with([](ApiHttpArguments &a) { a.method = 8; }), kDefaults},
        // The search ignores case, and normalisation then capitalises the caller's name.
        BlockCase{"lower_case_user_agent_replaces_default",
                  with([](ApiHttpArguments &a) { a.extra_headers = "user-agent: X"; }),
                  "User-Agent: X\r\n" + kAccept + "\r\n" + kEncoding + "\r\n" + kLanguage + "\r\n" + kCache},
        // Search keys end in a space: 'Accept:x' does not count as an Accept line.
        BlockCase{"key_needs_the_space", with([](ApiHttpArguments &a) { a.extra_headers = "Accept:x"; }),
                  "Accept:x\r\n" + kDefaults},
        // The keys are searched anywhere in the block, also inside a value.
        BlockCase{"key_found_inside_a_value",
                  with([](ApiHttpArguments &a) { a.extra_headers = "X-Note: cache-control: none"; }),
                  "X-Note: cache-control: none\r\n" + kUserAgent + "\r\n" + kAccept + "\r\n" + kEncoding + "\r\n" +
                      kLanguage},
        // The last line has no CR LF after normalisation, so the keep-alive rule misses it.
        BlockCase{"keep_alive_last_line_survives", with([](ApiHttpArguments &a) {
                      // With complete_headers false no defaults are added, so the surviving
                      // keep-alive line is the whole block.
                      a.extra_headers = "Connection: keep-alive";
                      a.complete_headers = false;
                  }),
                  "Connection: keep-alive"},
        BlockCase{"keep_alive_before_defaults_removed",
                  with([](ApiHttpArguments &a) { a.extra_headers = "Connection: keep-alive"; }), kDefaults},
        BlockCase{"other_connection_kept", with([](ApiHttpArguments &a) { a.extra_headers = "Connection: close"; }),
                  "Connection: close\r\n" + kDefaults},
        BlockCase{"cookie_line_added", with([](ApiHttpArguments &a) { a.send_cookies = "a=1; b=2"; }),
                  kDefaults + "\r\nCookie: a=1; b=2\r\n"},
        BlockCase{"cookie_text_with_its_own_name", with([](ApiHttpArguments &a) { a.send_cookies = "cookie: a=1"; }),
                  kDefaults + "\r\ncookie: a=1\r\n"},
        BlockCase{"callers_cookie_line_wins", with([](ApiHttpArguments &a) {
                      // A cookie line in extra_headers wins: send_cookies adds no Cookie line
                      // after the defaults.
                      a.extra_headers = "cookie: z=9";
                      a.send_cookies = "a=1";
                  }),
                  "Cookie: z=9\r\n" + kDefaults},
        // Without normalisation the block keeps its final CR LF and the cookie line follows an
        // empty line.
        BlockCase{"no_normalisation", with([](ApiHttpArguments &a) {
                      // Every option off except the cookie: the caller's name stays lower case,
                      // and no defaults appear.
                      a.extra_headers = "x-a: 1";
                      a.complete_headers = false;
                      a.normalize_names = false;
                      a.send_cookies = "a=1";
                  }),
                  "x-a: 1\r\n\r\nCookie: a=1\r\n"},
        BlockCase{"nothing_at_all", with([](ApiHttpArguments &a) { a.complete_headers = false; }), ""}),
    [](const testing::TestParamInfo<BlockCase> &c) { return std::string(c.param.name); });

} // namespace
} // namespace lorvane
