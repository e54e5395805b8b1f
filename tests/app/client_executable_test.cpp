// The client executable's command line, run as a user would (no display needed for these).
#include "support/program_path.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The exit code and both output streams of one finished client process.
struct ClientRun {
    int code;
    QString out;
    QString err;
};

// Runs the built client with the arguments and waits up to 30 s; a process that does not finish
// fails the check but still returns what it gave; output is decoded with the local 8-bit codec.
ClientRun run_client(const QStringList &arguments)
{
    QProcess client;
    client.start(QString::fromUtf8(lorvane::test::program_path()), arguments);
    EXPECT_TRUE(client.waitForFinished(30000));
    return {client.exitCode(), QString::fromLocal8Bit(client.readAllStandardOutput()),
            QString::fromLocal8Bit(client.readAllStandardError())};
}

TEST(ClientExecutable, VersionAndHelpNeedNoWindow)
{
    // --version and --help are run without the offscreen platform set, so they must answer and
    // exit 0 without opening a window.
    const ClientRun version = run_client({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, QStringLiteral("Lorvane 1.3\n"));
    const ClientRun help = run_client({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: lorvane")));
}

TEST(ClientExecutable, RefusedArgumentsEndWithTwoAndTheUsage)
{
    // An unknown option and a file: service address are both refused: exit code 2 and the usage on
    // standard error.
    for (const QStringList &arguments : {QStringList{QStringLiteral("--bogus")},
                                         QStringList{QStringLiteral("--service"), QStringLiteral("file:///x")}}) {
        const ClientRun run = run_client(arguments);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: lorvane")));
    }
}

TEST(ClientExecutable, DemoStartsItsServiceAndKeepsRunningUntilEnded)
{
    // Private folders: the lock, marc.ini and the fonts' cache never touch the user's.
    QTemporaryDir home;
    // The environment points home, config and runtime folders into the temporary folder and uses
    // the offscreen platform, so the demo needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess client;
    client.setProcessEnvironment(environment);
    client.start(QString::fromUtf8(lorvane::test::program_path()), {QStringLiteral("--demo")});
    // The client's first line announces the demo service's loopback address.
    ASSERT_TRUE(client.waitForReadyRead(30000));
    const QString announced = QString::fromLocal8Bit(client.readLine());
    EXPECT_TRUE(announced.startsWith(QStringLiteral("Demo catalogue service on http://127.0.0.1:")))
        << announced.toStdString();
    // The login window is up and waits for the user: the program does not end by itself.
    EXPECT_FALSE(client.waitForFinished(2000));
    EXPECT_EQ(client.state(), QProcess::Running);
    // Only the running state was under test; the exit after terminate is not checked.
    client.terminate();
    client.waitForFinished(10000);
}

} // namespace
