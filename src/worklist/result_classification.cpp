#include "worklist/result_classification.h"

namespace lorvane {
namespace {

// Verdicts are a few characters long: walking them character by character is quicker than
// setting up the general search, and gives the same answer.
constexpr std::size_t kShortText = 64;

bool contains(std::string_view text, std::string_view part)
{
    if (text.size() > kShortText)
        return find_text(text, part) != std::string_view::npos;
    if (part.size() > text.size())
        return false;
    const std::size_t last = text.size() - part.size();
    for (std::size_t pos = 0; pos <= last; pos += gbk_char_length(text, pos)) {
        if (text.compare(pos, part.size(), part) == 0)
            return true;
    }
    return false;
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
