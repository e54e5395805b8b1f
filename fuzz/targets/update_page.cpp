// The service's pages read at start-up: the update page (both readings, the three values, the
// error word) and the sign-in reply with the status it came with (first byte of the input).
#include <iterator>

#include "app/update_page.h"
#include "fuzz/fuzz_input.h"
#include "signin/service_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    constexpr int kStatuses[] = {200, 204, 302, 404, 500, 503, 0};
    const int status = kStatuses[input.byte() % std::size(kStatuses)];
    const std::string_view page = input.rest();

    const Text startup = app::startup_page_text(page);
    app::page_reports_error(startup);
    const app::UpdatePageValues from_startup = app::cut_update_page(startup);
    app::version_differs(from_startup.version, "1.3");

    const Text raw = app::raw_page_text(page);
    fuzz::check(raw.size() <= page.size() && raw.find('\0') == Text::npos, "the page up to its first zero byte");
    app::page_reports_error(raw);
    const app::UpdatePageValues values = app::cut_update_page(raw);
    fuzz::check(values.version.find('"') == Text::npos && values.download.find('"') == Text::npos &&
                    values.description.find('"') == Text::npos,
                "a value ends at its closing quote");
    app::update_notes("notes", "1.3", values);

    const signin::SignInVerdict verdict = signin::classify_sign_in_reply({raw, status});
    fuzz::check(!(verdict.accepted && verdict.disabled), "accepted or disabled, not both");
    fuzz::check(!verdict.accepted || (status >= 200 && status < 300), "only a 2xx reply accepts");
    return 0;
}
