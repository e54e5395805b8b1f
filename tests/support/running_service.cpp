/*
 * Runs a CatalogueService on a system-chosen port for the lifetime of a test object, and builds
 * service options that add one extra GET route.
 */
#include "support/running_service.h"

#include <httplib.h>

#include <stdexcept>
#include <utility>

namespace lorvane::test {

RunningService::RunningService() : RunningService(service::ServiceOptions{}) {}

RunningService::RunningService(service::ServiceOptions options)
{
    // Any port given in the options is overwritten with 0, so the service takes a free port.
    options.port = 0;
    service_ = std::make_unique<service::CatalogueService>(std::move(options));
    // A service that fails to start is reported with its own error text, and the object is never
    // constructed.
    if (!service_->start())
        throw std::runtime_error("the catalogue service did not start: " + service_->error());
}

RunningService::~RunningService()
{
    service_->stop();
}

service::ServiceOptions serving_page(const std::string &path, std::function<Bytes()> next_page)
{
    service::ServiceOptions options;
    // The route keeps its own copies of path and next_page, so it outlives this call, and
    // next_page runs on every GET, so successive requests can get different pages.
    options.extra_routes = [path, next_page = std::move(next_page)](httplib::Server &server) {
        server.Get(path, [next_page](const httplib::Request &, httplib::Response &response) {
            response.set_content(next_page(), "text/html");
        });
    };
    return options;
}

} // namespace lorvane::test
