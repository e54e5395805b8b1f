// The four endpoints of the service, and what every other request gets.
#include <httplib.h>

#include "service/form_fields.h"
#include "service/isbn.h"
#include "service/pages.h"
#include "service/service_impl.h"
#include "text/encoding.h"
#include "text/percent_codec.h"

namespace lorvane::service {

namespace {

// Status defaults to 200; the body and content type come straight from the Reply.
void send(httplib::Response &response, const Reply &reply, int status = 200)
{
    response.status = status;
    response.set_content(reply.body, reply.content_type.c_str());
}

// Four decimal digits from below(10), leading zeros kept, e.g. "0427".
std::string digits_code(CatalogueService::Impl &impl)
{
    std::string code;
    for (int i = 0; i < 4; ++i)
        code += static_cast<char>('0' + impl.below(10));
    return code;
}

void handle_update(CatalogueService::Impl &impl, httplib::Response &response)
{
    const ServiceOptions &options = impl.options;
    const std::string download = options.download ? *options.download
                                                  : "http://127.0.0.1:" + std::to_string(impl.port) +
                                                        "/download/Lorvane-" + options.version + ".zip";
    send(response, update_page(options.version, download, options.description.value_or(default_description()),
                               options.maintenance, options.utf8_pages));
}

void handle_captcha(CatalogueService::Impl &impl, const httplib::Request &request, httplib::Response &response)
{
    // A non-empty fixed_captcha replaces the random code, so every picture shows the same code.
    const std::string code = impl.options.fixed_captcha.empty() ? digits_code(impl) : impl.options.fixed_captcha;
    // A client that still holds a live session keeps it; anyone else gets a new one.
    std::string known;
    // The Cookie header may carry several session values; the first that still has a code wins.
    for (const std::string &value : cookie_values(request.get_header_value("Cookie"), kSessionCookie)) {
        if (impl.sessions->code(value)) {
            known = value;
            break;
        }
    }
    // `known` is empty when no cookie matched.
    const std::string session = impl.sessions->remember(known, code);
    const Bytes picture = draw_captcha(code, impl.options.captcha_format, impl.random_seed32());
    // A picture that fails to draw gets a 500 page, and no cookie is sent.
    if (picture.empty()) {
        send(response, error_page(500, impl.options.utf8_pages), 500);
        return;
    }
    response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + session + "; path=/");
    response.set_header("Cache-Control", "no-cache");
    response.set_content(picture, captcha_content_type(impl.options.captcha_format));
}

// Linear search where the first matching name wins, so an account earlier in the list hides a
// later one with the same name.
const Account *find_account(const CatalogueService::Impl &impl, std::string_view name)
{
    for (const Account &account : impl.accounts)
        if (account.name == name)
            return &account;
    return nullptr;
}

void handle_sign_in(CatalogueService::Impl &impl, const httplib::Request &request, httplib::Response &response)
{
    const bool utf8 = impl.options.utf8_pages;
    // A configured sign-in status answers every attempt with that error page before the form is
    // looked at.
    if (impl.options.sign_in_status != 0) {
        send(response, error_page(impl.options.sign_in_status, utf8), impl.options.sign_in_status);
        return;
    }
    const auto admin = form_field(request.body, "admin");
    const auto password_field = form_field(request.body, "password");
    const auto code_field = form_field(request.body, "verifycode");
    // Any missing field is a 400, not a refusal page.
    if (!admin || !password_field || !code_field) {
        send(response, error_page(400, utf8), 400);
        return;
    }
    // The client sends the account percent-encoded UTF-8, the other two as GBK bytes.
    const Text name = percent_decode(*admin, true);
    const Text password = percent_decode(*password_field);
    const Text code = percent_decode(*code_field);

    std::string session;
    for (const std::string &value : cookie_values(request.get_header_value("Cookie"), kSessionCookie)) {
        // The typed code is compared case-insensitively with the code shown to each cookie's
        // session; the first match picks the session.
        if (const auto shown = impl.sessions->code(value); shown && equals_ignoring_case(*shown, code)) {
            session = value;
            break;
        }
    }
    // The captcha is checked before the account, so a wrong code is reported even when the
    // credentials are also wrong.
    if (session.empty()) {
        send(response, sign_in_refused_page(Refusal::wrong_captcha, utf8));
        return;
    }
    const Account *account = find_account(impl, name);
    if (!account || account->password != password) {
        send(response, sign_in_refused_page(Refusal::wrong_account, utf8));
        return;
    }
    if (account->disabled) {
        send(response, sign_in_refused_page(Refusal::disabled_account, utf8));
        return;
    }
    // A code signs in once; a refused attempt may try again with the same picture.
    impl.sessions->forget(session);
    // Falls back to the account name when no display name is set.
    send(response, sign_in_accepted_page(account->display_name.empty() ? account->name : account->display_name, utf8));
}

// Announces a Content-Length larger than the body, then sends only the first half and ends. E.g. a
// 100-byte body announces 200 and sends 50 bytes; an empty body announces 16 and sends nothing.
void send_truncated(httplib::Response &response, const Reply &reply)
{
    const std::size_t announced = reply.body.size() + std::max<std::size_t>(16, reply.body.size());
    const std::string part = reply.body.substr(0, reply.body.size() / 2);
    response.status = 200;
    response.set_content_provider(announced, reply.content_type.c_str(),
                                  [part](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                                      if (offset == 0 && !part.empty())
                                          sink.write(part.data(), part.size());
                                      // Returning false makes httplib end the reply early, so the
                                      // client gets fewer bytes than announced.
                                      return false; // then the connection closes
                                  });
}

void handle_lookup(CatalogueService::Impl &impl, const httplib::Request &request, httplib::Response &response)
{
    const bool utf8 = impl.options.utf8_pages;
    const std::string lx = request.get_param_value("lx");
    const std::string id = trim_spaces(request.get_param_value("id"));
    // lx must be a single digit from 1 to kCatalogueCount and id must be non-empty after trimming;
    // e.g. lx=5 with four catalogues, or lx=12, gets 400.
    if (lx.size() != 1 || lx[0] < '1' || lx[0] > '0' + kCatalogueCount || id.empty()) {
        send(response, error_page(400, utf8), 400);
        return;
    }
    const Catalogue &catalogue = *impl.catalogues[static_cast<std::size_t>(lx[0] - '1')];
    // An id with no leading ISBN is answered as a miss, not as a bad request.
    const auto isbn = leading_isbn(id);
    const auto record = isbn ? catalogue.find(*isbn) : std::nullopt;
    // The normal reply is composed before any fault is chosen, so the truncate fault cuts the real
    // page.
    const Reply reply = record ? lookup_hit(*record, utf8) : lookup_miss(utf8);

    // With faults configured, one uniform draw per lookup picks a fault or none.
    const auto fault = impl.options.faults.empty() ? std::nullopt : choose_fault(impl.options.faults, impl.uniform());
    if (!fault) {
        send(response, reply);
        return;
    }
    switch (*fault) {
    case FaultKind::error:
        send(response, error_page(500, utf8), 500);
        return;
    case FaultKind::reset:
        // No content is set; the drop stops the reply and the connection closes with a reset.
        impl.server->drop_connection(request, true);
        return;
    case FaultKind::hang:
        // Holds this handler's thread until the client leaves or the server shuts down.
        impl.server->stall_until_client_leaves(request);
        return;
    case FaultKind::truncate:
        send_truncated(response, reply);
        return;
    case FaultKind::garbage:
        response.status = 200;
        // Random bytes, at least 32 of them, labelled as GBK HTML.
        response.set_content(impl.random_bytes(32 + static_cast<std::size_t>(impl.below(480))),
                             "text/html; charset=gb2312");
        return;
    }
}

// The 405 page carries an Allow header naming the method the path does accept.
void method_not_allowed(const CatalogueService::Impl &impl, httplib::Response &response, const char *allowed)
{
    send(response, error_page(405, impl.options.utf8_pages), 405);
    response.set_header("Allow", allowed);
}

} // namespace

void CatalogueService::Impl::register_routes()
{
    httplib::Server &http = *server;
    // Runs before routing for every request, matched or not. It reports the request, waits
    // latency_ms plus a jitter drawn from below(jitter_ms + 1), and returns Unhandled so normal
    // routing still happens; pause() ends early on shutdown.
    http.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &) {
        if (options.request_arrived)
            options.request_arrived(request);
        const int delay = options.latency_ms + (options.jitter_ms > 0 ? below(options.jitter_ms + 1) : 0);
        server->pause(delay);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler([this](const httplib::Request &, httplib::Response &response) {
        // A body is filled in only when the handler left none, so handler-built error pages and
        // content providers are kept.
        if (response.body.empty() && !response.has_header("Content-Length")) {
            const Reply page = error_page(response.status, options.utf8_pages);
            response.set_content(page.body, page.content_type.c_str());
        }
    });

    http.Get(R"(/update\.asp)",
             [this](const httplib::Request &, httplib::Response &response) { handle_update(*this, response); });
    http.Get(R"(/ccadmin/safecode\.asp)", [this](const httplib::Request &request, httplib::Response &response) {
        handle_captcha(*this, request, response);
    });
    http.Post(R"(/ccadmin/adminloginpass\.asp)", [this](const httplib::Request &request, httplib::Response &response) {
        handle_sign_in(*this, request, response);
    });
    http.Get(R"(/marc_t\.asp)", [this](const httplib::Request &request, httplib::Response &response) {
        handle_lookup(*this, request, response);
    });

    // GET on the sign-in path gets 405 with Allow: POST instead of a 404.
    http.Get(R"(/ccadmin/adminloginpass\.asp)", [this](const httplib::Request &, httplib::Response &response) {
        method_not_allowed(*this, response, "POST");
    });
    // POST on the three GET endpoints gets 405 with Allow: GET.
    for (const char *path : {R"(/update\.asp)", R"(/ccadmin/safecode\.asp)", R"(/marc_t\.asp)"})
        http.Post(path, [this](const httplib::Request &, httplib::Response &response) {
            method_not_allowed(*this, response, "GET");
        });

    // Extra routes are added last, after the built-in ones.
    if (options.extra_routes)
        options.extra_routes(http);
}

} // namespace lorvane::service
