// What a lookup takes from the service's page: the verdict and the record (and how the verdict
// is read as hit or miss), plus the ISBN cell rule and the lookup address built from the same
// untrusted text.
#include "fuzz/fuzz_input.h"
#include "query/lookup_request.h"
#include "worklist/result_classification.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace lorvane;
    fuzz::FuzzInput input(data, size);
    const std::string_view isbn_cell = input.text();
    const std::string_view page = input.rest();

    const LookupReply reply = parse_lookup_reply(page);
    // Each is a part of the page (they may overlap: "<a><marc>x</marc></a>").
    fuzz::check(reply.verdict.empty() || page.find(reply.verdict) != std::string_view::npos,
                "the verdict is in the page");
    fuzz::check(reply.record.empty() || page.find(reply.record) != std::string_view::npos, "the record is in the page");
    const Verdict verdict = classify_result(reply.verdict);
    if (verdict == Verdict::Hit)
        fuzz::check(is_hit(reply.verdict) && !is_miss(reply.verdict), "a hit is a hit");

    if (const auto isbn = lookup_isbn(isbn_cell)) {
        fuzz::check(isbn->size() >= 10 && isbn->size() <= 13, "only 10 to 13 bytes are sent");
        const Text url = lookup_url("http://127.0.0.1:8080/", DatabaseKind::Calis, *isbn);
        const std::size_t id = url.find("&id=");
        fuzz::check(id != Text::npos && url.find_first_of("&# ?", id + 4) == Text::npos,
                    "the ISBN cannot add a field to the address");
    }
    return 0;
}
