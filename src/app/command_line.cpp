/*
 * Reads the program's arguments, skipping index 0. Each flag sets its field. --service takes its
 * URL either from the next argument or after '=', and the URL must pass is_service_url. The first
 * bad argument ends the parse with `error` set; fields set before it are kept. After the loop,
 * --demo together with --service is refused.
 */
#include "app/command_line.h"

#include <QUrl>

namespace lorvane::app {

bool is_service_url(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

QString usage_text()
{
    return QStringLiteral("Usage: lorvane [--service URL] [--demo] [--help] [--version]\n"
                          "\n"
                          "  --service URL  the catalogue service to talk to (http or https)\n"
                          "  --demo         start the catalogue service with its demo data inside the\n"
                          "                 program, on a free loopback port, and talk to it\n"
                          "  --help         show this text\n"
                          "  --version      show the program's version\n");
}

CommandLine parse_command_line(const QStringList &arguments)
{
    CommandLine line;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.help = true;
        } else if (argument == QLatin1String("--version")) {
            line.version = true;
        } else if (argument == QLatin1String("--demo")) {
            line.demo = true;
        } else if (argument == QLatin1String("--service") || argument.startsWith(QLatin1String("--service="))) {
            QString value;
            if (argument == QLatin1String("--service")) {
                // A bare --service as the last argument has no value to take.
                if (i + 1 >= arguments.size()) {
                    line.error = QStringLiteral("--service needs a URL");
                    return line;
                }
                // The pre-increment uses up the value, so the loop does not read it again as an
                // argument.
                value = arguments[++i];
            } else {
                value = argument.mid(static_cast<qsizetype>(sizeof("--service=") - 1));
            }
            if (!is_service_url(value)) {
                line.error = QStringLiteral("not an http or https address: %1").arg(value);
                return line;
            }
            // A repeated --service replaces the earlier URL.
            line.service_url = value;
        } else {
            line.error = QStringLiteral("unknown argument: %1").arg(argument);
            return line;
        }
    }
    // Checked after the loop, so the order of the two flags does not matter.
    if (line.demo && !line.service_url.isEmpty()) {
        line.error = QStringLiteral("--demo and --service exclude each other");
    }
    return line;
}

} // namespace lorvane::app
