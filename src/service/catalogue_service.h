#pragma once
// The catalogue service: a real HTTP server on loopback that speaks the four endpoints of the
// cataloguing web service in GBK (update page, captcha, sign-in, MARC lookup).
#include <memory>
#include <string>
#include <vector>

#include "service/service_options.h"

namespace httplib {
struct Request;
}

namespace lorvane::service {

class Catalogue;

class CatalogueService {
public:
    explicit CatalogueService(ServiceOptions options);
    ~CatalogueService(); // stops
    CatalogueService(const CatalogueService &) = delete;
    CatalogueService &operator=(const CatalogueService &) = delete;

    // Loads the catalogue files, binds 127.0.0.1 and serves on its own threads. False when a
    // file cannot be read or the port cannot be bound (error() says which); once per object.
    bool start();
    int port() const;
    std::string base_url() const; // "http://127.0.0.1:PORT"
    // Finishes every connection (stalled ones too) and joins the threads; idempotent.
    void stop();

    const std::string &error() const;

    // Catalogue 1..4 as served (after start()).
    const Catalogue &catalogue(int number) const;
    // For handlers added through extra_routes: the request line and header lines as the
    // client sent them, in their order and spelling.
    std::string request_head(const httplib::Request &request) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lorvane::service
