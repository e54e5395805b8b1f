#pragma once
// The command line of the client:
//   --service URL   the catalogue service to talk to (default: the build's LORVANE_SERVICE_URL)
//   --demo          start the catalogue service inside the program, on a free loopback port
//   --help          print the usage and end
//   --version       print the version and end
#include <QString>
#include <QStringList>

namespace lorvane::app {

struct CommandLine {
    QString service_url; // empty: the build default
    bool demo = false;
    bool help = false;
    bool version = false;
    QString error; // not empty: the arguments were refused, the text says why
};

CommandLine parse_command_line(const QStringList &arguments);

// The usage text that --help prints.
QString usage_text();

// The service URL as given: only http and https addresses with a host are taken.
bool is_service_url(const QString &url);

} // namespace lorvane::app
