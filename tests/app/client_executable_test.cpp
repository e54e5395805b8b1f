// The client executable's command line, run as a user would (no display needed for these).
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ClientRun {
    int code;
    QString out;
    QString err;
};

ClientRun run_client(const QStringList &arguments)
{
    QProcess client;
    client.start(QStringLiteral(LORVANE_CLIENT_PATH), arguments);
    EXPECT_TRUE(client.waitForFinished(30000));
    return {client.exitCode(), QString::fromLocal8Bit(client.readAllStandardOutput()),
            QString::fromLocal8Bit(client.readAllStandardError())};
}

TEST(ClientExecutable, VersionAndHelpNeedNoWindow)
{
    const ClientRun version = run_client({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, QStringLiteral("Lorvane 1.3\n"));
    const ClientRun help = run_client({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: lorvane")));
}

TEST(ClientExecutable, RefusedArgumentsEndWithTwoAndTheUsage)
{
    for (const QStringList &arguments : {QStringList{QStringLiteral("--bogus")},
                                         QStringList{QStringLiteral("--service"), QStringLiteral("file:///x")}}) {
        const ClientRun run = run_client(arguments);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: lorvane")));
    }
}

} // namespace
