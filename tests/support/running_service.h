#pragma once
// A catalogue service on a free loopback port for as long as the object lives.
//
//   lorvane::test::RunningService service;               // demo data, demo/demo account
//   curl(service.base_url() + "/marc_t.asp?t=20241001&lx=1&id=" + isbn);
//
//   lorvane::service::ServiceOptions options;
//   options.fixed_captcha = "1234";
//   options.faults = {{lorvane::service::FaultKind::reset, 1.0}};
//   options.extra_routes = [](httplib::Server &server) { server.Get("/echo", ...); };
//   lorvane::test::RunningService failing(std::move(options));
#include <functional>
#include <memory>
#include <string>

#include "service/catalogue_service.h"

namespace lorvane::test {

class RunningService final {
public:
    // Demo data on a free port.
    RunningService();
    // The port of `options` is ignored: always a free one. Throws std::runtime_error when the
    // service cannot start (a test set-up failure).
    explicit RunningService(service::ServiceOptions options);
    ~RunningService();
    RunningService(const RunningService &) = delete;
    RunningService &operator=(const RunningService &) = delete;

    std::string base_url() const { return service_->base_url(); }
    int port() const { return service_->port(); }
    service::CatalogueService &service() { return *service_; }

private:
    std::unique_ptr<service::CatalogueService> service_;
};

// Service options with one route added: GET `path` answers `next_page()` as text/html. Here, so
// that tests need not include the HTTP server's large header for one route.
service::ServiceOptions serving_page(const std::string &path, std::function<Bytes()> next_page);

} // namespace lorvane::test
