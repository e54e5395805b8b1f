/*
 * Tests parse_command_line against ServiceOptions. An empty argument list must give the service
 * defaults. A full line must fill every field, mixing "--opt value" and "--opt=value" forms. A
 * table of malformed lines must each leave a non-empty error. The parse helper lets each test pass
 * a braced list of strings.
 */
#include <gtest/gtest.h>

#include "service/command_line.h"

namespace lorvane::service {
namespace {

// Takes the vector by value so the tests can pass braced lists of string literals straight in.
CommandLine parse(std::vector<std::string> arguments)
{
    return parse_command_line(arguments);
}

TEST(CommandLine, DefaultsAreTheServiceDefaultsOnPort8080)
{
    // No arguments at all: no error and no help request, only defaults.
    const CommandLine line = parse({});
    EXPECT_TRUE(line.error.empty());
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.options.port, 8080);
    EXPECT_EQ(line.options.version, "1.3");
    EXPECT_FALSE(line.options.download);
    EXPECT_FALSE(line.options.maintenance);
    EXPECT_FALSE(line.options.utf8_pages);
    EXPECT_TRUE(line.options.faults.empty());
    EXPECT_EQ(line.options.captcha_format, CaptchaFormat::png);
}

TEST(CommandLine, ReadsEveryOption)
{
    // Both "--opt value" and "--opt=value" spellings appear; --maintenance and --utf8-pages are
    // bare flags that consume no value, so "--latency-ms" is read as the next option.
    const CommandLine line = parse({"--port",        "0",
                                    "--version",     "1.4",
                                    "--download",    "http://x/y.zip",
                                    "--maintenance", "--utf8-pages",
                                    "--latency-ms",  "30",
                                    "--jitter-ms=5", "--fault",
                                    "reset:0.25",    "--fault",
                                    "hang:1",        "--captcha",
                                    "1234",          "--captcha-format",
                                    "gif",           "--catalogue",
                                    "2=/tmp/a.iso",  "--catalogue=4=b=c.iso",
                                    "--account",     "图书:pw:disabled",
                                    "--account",     "x:a:b"});
    // Streams the parser's message so a failure shows why the line was refused.
    ASSERT_TRUE(line.error.empty()) << line.error;
    const ServiceOptions &o = line.options;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.version, "1.4");
    EXPECT_EQ(o.download, "http://x/y.zip");
    EXPECT_TRUE(o.maintenance);
    EXPECT_TRUE(o.utf8_pages);
    EXPECT_EQ(o.latency_ms, 30);
    EXPECT_EQ(o.jitter_ms, 5);
    ASSERT_EQ(o.faults.size(), 2u);
    EXPECT_EQ(o.faults[0].kind, FaultKind::reset);
    EXPECT_DOUBLE_EQ(o.faults[0].rate, 0.25);
    EXPECT_EQ(o.faults[1].kind, FaultKind::hang);
    EXPECT_EQ(o.fixed_captcha, "1234");
    EXPECT_EQ(o.captcha_format, CaptchaFormat::gif);
    // Two --catalogue options accumulate in order rather than the second replacing the first;
    // --fault and --account behave the same way.
    ASSERT_EQ(o.catalogue_files.size(), 2u);
    EXPECT_EQ(o.catalogue_files[0].number, 2);
    EXPECT_EQ(o.catalogue_files[0].path, "/tmp/a.iso");
    EXPECT_EQ(o.catalogue_files[1].number, 4);
    // The value is split only at its first '=': "4=b=c.iso" gives number 4 and path "b=c.iso".
    EXPECT_EQ(o.catalogue_files[1].path, "b=c.iso");
    ASSERT_EQ(o.accounts.size(), 2u);
    EXPECT_EQ(o.accounts[0].name, "\xCD\xBC\xCA\xE9"); // 图书, now GBK
    EXPECT_EQ(o.accounts[0].password, "pw");
    EXPECT_TRUE(o.accounts[0].disabled);
    // Only a trailing "disabled" after the second colon is a marker; "x:a:b" keeps "a:b" as the
    // password and stays enabled.
    EXPECT_EQ(o.accounts[1].password, "a:b");
    EXPECT_FALSE(o.accounts[1].disabled);
}

TEST(CommandLine, EmptyDownloadIsKeptAsEmpty)
{
    // An empty --download value is accepted as given, unlike an empty --captcha, which the error
    // table rejects.
    const CommandLine line = parse({"--download", ""});
    EXPECT_EQ(line.options.download, "");
}

TEST(CommandLine, HelpIsRecognised)
{
    EXPECT_TRUE(parse({"--help"}).help);
    // The usage text must document the KIND:RATE syntax that --fault expects.
    EXPECT_NE(usage_text().find("--fault KIND:RATE"), std::string::npos);
}

class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, IsAnError)
{
    EXPECT_FALSE(parse(GetParam()).error.empty());
}

// Rejected: a missing value, a non-number, ports outside 0..65535, fractional milliseconds, an
// unknown fault kind, a missing or out-of-range fault rate, an empty or spaced captcha, an unknown
// image format, catalogue number 5 (2 and 4 are accepted above), a catalogue without '=' or path,
// an account without password or name, a flag given "=value", an unknown option and a stray
// positional word.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(std::vector<std::string>{"--port"}, std::vector<std::string>{"--port", "x"},
                      std::vector<std::string>{"--port", "65536"}, std::vector<std::string>{"--port", "-1"},
                      std::vector<std::string>{"--latency-ms", "1.5"}, std::vector<std::string>{"--fault", "boom:0.5"},
                      std::vector<std::string>{"--fault", "reset"}, std::vector<std::string>{"--fault", "reset:1.5"},
                      std::vector<std::string>{"--fault", "reset:-0.1"}, std::vector<std::string>{"--fault", "reset:x"},
                      std::vector<std::string>{"--captcha", ""}, std::vector<std::string>{"--captcha", "12 34"},
                      std::vector<std::string>{"--captcha-format", "tiff"},
                      std::vector<std::string>{"--catalogue", "5=a.iso"},
                      std::vector<std::string>{"--catalogue", "a.iso"}, std::vector<std::string>{"--catalogue", "1="},
                      std::vector<std::string>{"--account", "nopassword"}, std::vector<std::string>{"--account", ":pw"},
                      std::vector<std::string>{"--maintenance=yes"}, std::vector<std::string>{"--unknown"},
                      std::vector<std::string>{"stray"}));

} // namespace
} // namespace lorvane::service
