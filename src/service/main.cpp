// lorvane-service: the catalogue service in the foreground until SIGINT or SIGTERM.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/stop_signals.h"
#include "service/catalogue.h"
#include "service/catalogue_service.h"
#include "service/command_line.h"
#include "service/demo_data.h"
#include "text/gbk_codec.h"

namespace {

using lorvane::service::Catalogue;
using lorvane::service::CatalogueService;
using lorvane::service::FileCatalogue;

// Indexed by catalogue number minus one, so it needs an entry for each number up to
// kCatalogueCount.
constexpr const char *kCatalogueNames[] = {"采访库", "Calis库", "国图库", "历史库"};

// Joins at most `count` entries with single spaces, e.g. {"a","b","c","d"} with 3 gives "a b c";
// an empty list gives "".
std::string joined(const std::vector<std::string> &isbns, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < isbns.size() && i < count; ++i)
        text += (i == 0 ? "" : " ") + isbns[i];
    return text;
}

// Catalogues loaded from a file report their record and ISBN counts. Demo catalogues show sample
// ISBNs plus, from the second on, ISBNs found only there.
void print_catalogues(const CatalogueService &service)
{
    const auto &demo = lorvane::service::demo_data();
    // Slot 0 is null because the first catalogue has no "only here" list.
    const std::vector<std::string> *only_here[] = {nullptr, &demo.only_in_second, &demo.only_in_third,
                                                   &demo.only_in_fourth};
    bool any_demo = false;
    for (int number = 1; number <= lorvane::service::kCatalogueCount; ++number) {
        const Catalogue &catalogue = service.catalogue(number);
        std::cout << "catalogue " << number << " " << kCatalogueNames[number - 1] << " (lx=" << number << ")";
        if (const auto *file = dynamic_cast<const FileCatalogue *>(&catalogue)) {
            std::cout << ": " << file->record_count() << " records from a file, " << file->isbn_count()
                      << " ISBNs, e.g. " << joined(catalogue.sample_isbns(3), 3) << "\n";
            continue;
        }
        any_demo = true;
        std::cout << ", demo data: " << joined(catalogue.sample_isbns(3), 3);
        if (only_here[number - 1])
            std::cout << "; found only here: " << joined(*only_here[number - 1], 3);
        std::cout << "\n";
    }
    if (any_demo)
        std::cout << "in no demo catalogue: " << joined(demo.in_none, 3) << "\n";
    // Uses the first demo ISBN of catalogue 1 as the example id, so demo.in_first must not be
    // empty.
    std::cout << "try " << service.base_url() << "/marc_t.asp?t=20241001&lx=1&id=" << demo.in_first.front() << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    lorvane::gbk::load_tables();
    std::vector<std::string> arguments = lorvane::platform::command_line_arguments(argc, argv);
    // Dropping the program name lets the checks below look only at user arguments.
    if (!arguments.empty())
        arguments.erase(arguments.begin()); // the program's own name
    // --version is honoured only as the sole argument; with anything else it goes to the parser.
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << "lorvane-service " << LORVANE_VERSION_TEXT << "\n";
        return 0;
    }
    lorvane::service::CommandLine command_line = lorvane::service::parse_command_line(arguments);
    if (command_line.help) {
        std::cout << lorvane::service::usage_text();
        return 0;
    }
    if (!command_line.error.empty()) {
        std::cerr << "lorvane-service: " << command_line.error << "\n(see lorvane-service --help)\n";
        // Exit code 2 for a bad command line, 1 when the service cannot start.
        return 2;
    }

    // The signals are taken by sigwait below; blocked before any thread starts, so that every
    // thread of the server inherits the mask.
    lorvane::platform::hold_stop_requests();

    // The options are moved into the service, so command_line.options is not used after this.
    CatalogueService service(std::move(command_line.options));
    if (!service.start()) {
        std::cerr << "lorvane-service: " << service.error() << "\n";
        return 1;
    }
    std::cout << "listening on " << service.base_url() << "\n"
              << "demo account: demo / demo\n"
              << "disabled account: disabled / disabled\n";
    print_catalogues(service);
    std::cout << "stop with Ctrl+C" << std::endl;

    // Blocks until a stop signal arrives; only then is the service stopped.
    lorvane::platform::wait_for_stop_request();
    service.stop();
    std::cerr << "lorvane-service: stopped\n";
    return 0;
}
