/*
 * Turns the list's current row and a right-click hit into the details-box texts, the Shift range
 * of check marks, the in-place editor's placement and write-back, and the address to open. Every
 * read of the current row goes through its id, so a row that disappears yields empty cells rather
 * than another row's text. open_cell_editor records the clicked row's id in the hit, and
 * commit_cell_editor writes back by that id, so it expects open_cell_editor to have run first on
 * the same hit.
 */
#include "worklist/row_interactions.h"
#include "text/gbk_literal.h"

#include <algorithm>
#include <cctype>

namespace lorvane {
namespace {

// Empty text both when nothing is current and when the current row vanished between current_row_id
// and cell_by_id, since the two reads lock separately.
Text current_cell(const ResultList &list, int column)
{
    const std::optional<RowId> id = list.current_row_id();
    if (!id)
        return {};
    return list.cell_by_id(*id, column).value_or(Text());
}

} // namespace

Text row_summary_line(const ResultList &list)
{
    Text line = current_cell(list, column::kIsbn) + "#";
    const Text gift = current_cell(list, column::kGift);
    if (!gift.empty())
        line += "赠品:"_gbk + gift;
    return line;
}

Text row_marc_line(const ResultList &list)
{
    return current_cell(list, column::kIsbn) + "########" + current_cell(list, column::kMarc);
}

void extend_check_range(ResultList &list, std::size_t toggled_row, bool mark, bool shift_held)
{
    if (!shift_held)
        return;
    // Only a current row strictly above the toggled row extends the range: current 3 and toggled 7
    // give the range {3, 4}, marking rows 3 to 6, while row 7 was already set by the user.
    const std::optional<std::size_t> current = list.current_row();
    if (!current || toggled_row <= *current)
        return;
    list.set_checked_range({*current, toggled_row - *current}, mark);
}

EditorPlacement open_cell_editor(const ResultList &list, CellHitInfo &hit, int item_x, int item_y,
                                 const ListGeometry &geometry)
{
    EditorPlacement placement;
    // Cleared first so a click on no row never leaves the previous click's id for
    // commit_cell_editor.
    hit.row_id.reset();
    if (hit.row < 0)
        return placement;
    // id_at gives nullopt for an index past the end, which keeps the editor closed below.
    hit.row_id = list.id_at(static_cast<std::size_t>(hit.row));
    placement.top = geometry.top + item_y + 1;
    placement.left = geometry.left + item_x;
    if (hit.column == 0 || !is_valid_column(hit.column) || !hit.row_id)
        return placement;
    // Sums the widths of the columns before the hit one, stopping where the width list ends:
    // widths {40, 120, 80}, column 2, list left 10 and item x 0 give 10 + 40 + 120 - 15 = 155.
    for (int c = 0; c < hit.column && static_cast<std::size_t>(c) < geometry.column_widths.size(); ++c)
        placement.left += geometry.column_widths[static_cast<std::size_t>(c)];
    placement.left -= 15;
    // A column without a known width leaves the width at 0.
    if (static_cast<std::size_t>(hit.column) < geometry.column_widths.size())
        placement.width = geometry.column_widths[static_cast<std::size_t>(hit.column)];
    placement.text = list.cell_by_id(*hit.row_id, hit.column).value_or(Text());
    placement.open = true;
    return placement;
}

bool commit_cell_editor(ResultList &list, const CellHitInfo &hit, std::string_view editor_text)
{
    if (!hit.row_id || !is_valid_column(hit.column))
        return false;
    return list.set_cell_by_id(*hit.row_id, hit.column, editor_text);
}

std::optional<Text> result_address_to_open(const ResultList &list)
{
    const Text text = current_cell(list, column::kResult);
    if (is_web_address(text))
        return text;
    return std::nullopt;
}

} // namespace lorvane
