#include "worklist/result_classification.h"

namespace lorvane {
namespace {

bool contains(std::string_view text, std::string_view part)
{
    return find_text(text, part) != std::string_view::npos;
}

} // namespace

bool is_hit(std::string_view result_text)
{
    return contains(result_text, kHitText) && !contains(result_text, kMissText);
}

bool is_miss(std::string_view result_text)
{
    return contains(result_text, kMissText) || contains(result_text, kWrongLengthText);
}

Verdict classify_result(std::string_view result_text)
{
    if (is_miss(result_text))
        return Verdict::Miss;
    if (is_hit(result_text))
        return Verdict::Hit;
    return Verdict::Neither;
}

} // namespace lorvane
