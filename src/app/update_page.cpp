/*
 * Turns the fetched update page into text and cuts its values out. Both readers stop at the first
 * zero byte, and only the start-up reader percent-decodes. cut_update_page takes each attribute
 * from its opening marker to the next quote, and update_notes appends them after the existing
 * notes.
 */
#include "app/update_page.h"

#include "app/texts.h"
#include "text/percent_codec.h"
#include "text/text.h"
#include "text/text_between.h"

namespace lorvane::app {

Text startup_page_text(std::string_view page_bytes)
{
    return percent_decode(up_to_first_zero(page_bytes), true);
}

Text raw_page_text(std::string_view page_bytes)
{
    return Text(up_to_first_zero(page_bytes));
}

UpdatePageValues cut_update_page(std::string_view page_text)
{
    return {text_between(page_text, "version=\"", "\""), text_between(page_text, "download=\"", "\""),
            text_between(page_text, "description\" content=\"", "\"")};
}

bool version_differs(std::string_view announced, std::string_view own_version)
{
    // A plain byte comparison, so "1.2" and "1.20" differ and no ordering of versions is implied.
    return announced != own_version;
}

Text update_notes(std::string_view current_notes, std::string_view own_version, const UpdatePageValues &page)
{
    Text notes(current_notes);
    notes += kNotesOld;
    notes += own_version;
    notes += kNotesNew;
    notes += page.version;
    notes += kNotesRule;
    notes += page.description;
    return notes;
}

bool page_reports_error(std::string_view page_text)
{
    return find_text(page_text, kErrorWord) != std::string_view::npos;
}

} // namespace lorvane::app
