#pragma once
// What the mouse and keyboard do on the rows, without the window: the details box texts, the
// Shift range of check marks, the in-place cell editor, and the address a double-click opens.
#include <optional>
#include <span>

#include "text/text.h"
#include "worklist/result_list.h"

namespace lorvane {

// Column 1 of the current row, "#", and "赠品:" + column 15 when that is not empty. Empty cells
// when there is no current row.
Text row_summary_line(const ResultList &list);

// Column 1 of the current row, "########", column 5.
Text row_marc_line(const ResultList &list);

// The user set the mark of `toggled_row` to `mark`. With Shift held and a current row r above
// it, rows r .. toggled_row - 1 get the same mark (one step); otherwise nothing more happens.
void extend_check_range(ResultList &list, std::size_t toggled_row, bool mark, bool shift_held);

// `CellHitInfo`: the point of the last right-click and the cell under it. The row is kept by
// index (as the hit test gives it) and by id, and the editor writes back by id, so the text
// lands in the row that was clicked even if rows moved meanwhile.
struct CellHitInfo {
    int x = 0;
    int y = 0;
    int flags = 0; // the hit test's flags, kept as given
    int row = -1;  // -1: the point is on no row
    int column = 0;
    std::optional<RowId> row_id;
};

// The list as the editor needs it: its top-left corner in the window, and the column widths.
struct ListGeometry {
    int left = 0;
    int top = 0;
    std::span<const int> column_widths;
};

struct EditorPlacement {
    bool open = false; // false: the editor stays hidden (no row hit, or column 0)
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 20;
    Text text; // the cell's text, to show all selected
};

// The in-place editor for a right-click. `hit` is the hit test of the point (x, y, flags, row,
// column) and `item_x`, `item_y` the top-left of that row's item in list coordinates. Fills
// `hit.row_id` and returns where the editor goes: top = list top + item y + 1, left = list left
// + item x + the widths of the columns before the hit one - 15, width = the hit column's.
// While it is open the GUI suspends the list's redrawing.
EditorPlacement open_cell_editor(const ResultList &list, CellHitInfo &hit, int item_x, int item_y,
                                 const ListGeometry &geometry);

// Writes the editor's text into the cell of `hit` (by row id); false when there is none or the
// row is gone. The GUI then hides the editor and resumes redrawing.
bool commit_cell_editor(ResultList &list, const CellHitInfo &hit, std::string_view editor_text);

// The text of column 3 of the current row, when it is an http or https address that may be
// handed to the system to open; nullopt for anything else (nothing is opened).
std::optional<Text> result_address_to_open(const ResultList &list);

} // namespace lorvane
