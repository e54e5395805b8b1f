// The client's command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace lorvane::app {
namespace {

// One case: the arguments after the program name, the expected service address and flags, and
// whether an error text is expected; for a refused case the other fields are not checked.
struct LineCase {
    std::vector<const char *> arguments;
    const char *service;
    bool demo;
    bool help;
    bool version;
    bool refused;
};

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, ParsesOrRefuses)
{
    // The list starts with a program name, as a real argument list does; the case's arguments
    // follow it.
    QStringList arguments{QStringLiteral("lorvane")};
    for (const char *argument : GetParam().arguments) {
        arguments << QString::fromUtf8(argument);
    }
    const CommandLine line = parse_command_line(arguments);
    EXPECT_EQ(!line.error.isEmpty(), GetParam().refused) << line.error.toStdString();
    if (GetParam().refused) {
        return;
    }
    EXPECT_EQ(line.service_url, QString::fromUtf8(GetParam().service));
    EXPECT_EQ(line.demo, GetParam().demo);
    EXPECT_EQ(line.help, GetParam().help);
    EXPECT_EQ(line.version, GetParam().version);
}

// Both --service forms are taken; a missing value, a file: address, an address without a scheme,
// --demo with --service, an unknown option and a bare file name are all refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLines,
    ::testing::Values(
        LineCase{{}, "", false, false, false, false},
        LineCase{{"--service", "http://127.0.0.1:9000"}, "http://127.0.0.1:9000", false, false, false, false},
        LineCase{{"--service=https://cat.example.org/"}, "https://cat.example.org/", false, false, false, false},
        LineCase{{"--demo"}, "", true, false, false, false}, LineCase{{"--help"}, "", false, true, false, false},
        LineCase{{"-h"}, "", false, true, false, false}, LineCase{{"--version"}, "", false, false, true, false},
        LineCase{{"--service"}, "", false, false, false, true},
        LineCase{{"--service", "file:///etc/passwd"}, "", false, false, false, true},
        LineCase{{"--service", "127.0.0.1:8080"}, "", false, false, false, true},
        LineCase{{"--demo", "--service", "http://a"}, "", false, false, false, true},
        LineCase{{"--verbose"}, "", false, false, false, true}, LineCase{{"isbn.txt"}, "", false, false, false, true}));

TEST(CommandLine, UsageNamesEveryOption)
{
    // The usage names each option, --service with its URL placeholder.
    const QString usage = usage_text();
    for (const char *option : {"--service URL", "--demo", "--help", "--version"}) {
        EXPECT_TRUE(usage.contains(QString::fromUtf8(option))) << option;
    }
}

} // namespace
} // namespace lorvane::app
