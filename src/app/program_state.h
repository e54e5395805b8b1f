#pragma once
// The program-wide state the windows share, owned by the Application (no global variables).
// Touched on the GUI thread only; the query engine keeps its own counters and lock, and the
// main window's header keeps the titles and CheckSortDescending (worklist/column_sort.h).
#include "text/text.h"
#include "worklist/row_interactions.h"

#include <cstdint>

namespace lorvane::app {

// "1.3": shown in the titles and compared with the version the service announces.
inline constexpr std::string_view kProgramVersion = "1.3";

struct ProgramState {
    Text program_version;        // set first thing when the login window is created
    Text sign_in_cookie;         // cookies of the last captcha reply, merged by a sign-in
    Text signed_in_display_name; // shown in the main window's title
    Text download_url;           // address of the newer version
    Text update_page;            // last fetched text of the update page
    std::int32_t thread_limit = 0;
    // The point of the last right-click on the report list and the cell under it; the
    // in-place editor writes back to that cell.
    CellHitInfo cell_hit;
};

} // namespace lorvane::app
