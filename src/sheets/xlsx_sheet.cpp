/*
 * Streams one worksheet's XML through SheetHandler, which turns row and c elements into rows in a
 * RowBuilder and hands each finished row to the visitor. Element starts open a row or a cell,
 * value elements switch on the gathering of text into value_, and a cell's end turns that text
 * into a builder cell according to the cell's t type. A failure is kept in failure and stops the
 * parse by returning false; a stop by the visitor sets stopped_ instead and leaves failure empty.
 */
#include "sheets/xlsx_sheet.h"

#include <charconv>
#include <string>

#include "sheets/cell_reference.h"
#include "sheets/number_text.h"
#include "sheets/row_builder.h"
#include "sheets/sheet_limits.h"
#include "sheets/sheet_texts.h"
#include "sheets/xml_stream.h"

namespace lorvane::sheets {
namespace {

enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error };

// No t attribute, or "n", means a number; any type not listed here, such as "str" or "d", is kept
// as text.
CellType cell_type(std::optional<std::string_view> type)
{
    if (!type || *type == "n")
        return CellType::Number;
    if (*type == "s")
        return CellType::SharedString;
    if (*type == "inlineStr")
        return CellType::InlineString;
    if (*type == "b")
        return CellType::Boolean;
    if (*type == "e")
        return CellType::Error;
    return CellType::FormulaString; // "str", and "d" (an ISO date as text)
}

class SheetHandler final : public XmlHandler {
public:
    SheetHandler(const SharedStrings &strings, const DateStyles &styles, DateSystem system, const RowVisitor &visit)
        : strings_(strings), styles_(styles), system_(system), visit_(visit)
    {
    }
    std::optional<ReadFailure> failure;

    bool start(std::string_view local, XmlAttributes attributes) override
    {
        if (local == "row")
            return start_row(attributes);
        if (local == "c")
            return start_cell(attributes);
        // Outside a cell, every other element is passed over.
        if (!in_cell_)
            return true;
        if (local == "v") {
            in_value_ = true;
        } else if (local == "rPh") {
            ++phonetic_depth_;
        } else if (local == "t" && type_ == CellType::InlineString && phonetic_depth_ == 0) {
            in_value_ = true;
        }
        return true;
    }

    bool end(std::string_view local) override
    {
        if (local == "row")
            return end_row();
        if (local == "c")
            return end_cell();
        if (local == "v" || local == "t")
            in_value_ = false;
        else if (local == "rPh")
            --phonetic_depth_;
        return true;
    }

    bool text(std::string_view piece) override
    {
        if (!in_value_)
            return true;
        // Four bytes a character at most: beyond, the cell is too long whatever it holds, and is
        // refused before a huge text is gathered.
        if (value_.size() + piece.size() > limits::kMaxCellCharacters * 4)
            return fail(Text(texts::kCellTooLong) + column_letters(column_) + std::to_string(rows_.row()));
        value_.append(piece);
        return true;
    }

private:
    bool fail(Text reason)
    {
        failure = ReadFailure{std::move(reason)};
        return false;
    }

    bool take_builder_failure()
    {
        failure = rows_.failure;
        return false;
    }

    bool start_row(XmlAttributes attributes)
    {
        // A row that starts before the previous one has ended is finished first, so a missing end
        // tag still hands that row out.
        if (in_row_ && !end_row())
            return false;
        // Without an r attribute, the row takes the number after rows_.row(). r is read as 64
        // bits, so a huge value is refused as too many rows instead of wrapping; "0" or "12a" is
        // refused as damaged.
        std::uint32_t number = rows_.row() + 1;
        if (const auto r = xml_attribute(attributes, "r")) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(r->data(), r->data() + r->size(), value);
            if (error != std::errc() || end != r->data() + r->size() || value == 0)
                return fail(Text(texts::kPartDamaged) + "row r=" + std::string(*r));
            if (value > limits::kMaxRows)
                return fail(Text(texts::kTooManyRows));
            number = static_cast<std::uint32_t>(value);
        }
        // When the builder refuses the number, its failure is taken over as this handler's
        // failure.
        if (!rows_.start_row(number))
            return take_builder_failure();
        in_row_ = true;
        // Cells without an r attribute count from column A again in each row.
        next_column_ = 0;
        return true;
    }

    bool end_row()
    {
        in_row_ = false;
        // A false from finish_row marks stopped_ and ends the parse without setting failure.
        return rows_.finish_row(visit_) || (stopped_ = true, false);
    }

    bool start_cell(XmlAttributes attributes)
    {
        if (!in_row_)
            return fail(Text(texts::kPartDamaged) + "c");
        column_ = next_column_;
        // A reference with row 0 is not checked against the row. Any other row must match the
        // current one, so in row 3 "B3" is taken and "B4" is refused.
        if (const auto r = xml_attribute(attributes, "r")) {
            const auto reference = parse_cell_reference(*r);
            if (!reference || (reference->row != 0 && reference->row != rows_.row()))
                return fail(Text(texts::kPartDamaged) + std::string(*r));
            column_ = reference->column;
        }
        if (column_ >= limits::kMaxColumns)
            return fail(texts::with_row(texts::kTooManyColumns, rows_.row()));
        // The next cell without an r attribute lands right after this one: after "C5", it goes in
        // column D.
        next_column_ = column_ + 1;
        type_ = cell_type(xml_attribute(attributes, "t"));
        date_ = DateSystem::None;
        // A style index that is not plain digits is not an error; the cell is just not marked as a
        // date.
        if (const auto style = xml_attribute(attributes, "s")) {
            std::uint64_t index = 0;
            const auto [end, error] = std::from_chars(style->data(), style->data() + style->size(), index);
            if (error == std::errc() && end == style->data() + style->size() && styles_.is_date(index))
                date_ = system_;
        }
        // value_ and the flags are reused for every cell, so they are reset here.
        value_.clear();
        in_cell_ = true;
        in_value_ = false;
        phonetic_depth_ = 0;
        return true;
    }

    bool end_cell()
    {
        in_cell_ = false;
        in_value_ = false;
        switch (type_) {
        // value_ holds the string's index. An empty or non-numeric value, or an index past the
        // table, is refused with the cell's reference, such as C7.
        case CellType::SharedString: {
            std::uint64_t index = 0;
            const auto [end, error] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
            const std::optional<std::string_view> text =
                error == std::errc() && end == value_.data() + value_.size() ? strings_.at(index) : std::nullopt;
            if (!text)
                return fail(Text(texts::kStringIndexOutside) + column_letters(column_) + std::to_string(rows_.row()));
            // Shared texts go to add_cell. value_ and unescaped_ are refilled for every cell, so
            // the cases below use add_copied_cell.
            return rows_.add_cell(column_, *text) || take_builder_failure();
        }
        case CellType::InlineString:
        case CellType::FormulaString: {
            unescaped_.clear();
            // The gathered text goes through append_unescaped before it becomes the cell's text.
            append_unescaped(unescaped_, value_);
            return rows_.add_copied_cell(column_, unescaped_) || take_builder_failure();
        }
        case CellType::Boolean:
            // An empty boolean gives no cell; "0" is FALSE and any other value is TRUE.
            if (value_.empty())
                return true;
            return rows_.add_copied_cell(column_, value_ == "0" ? "FALSE" : "TRUE") || take_builder_failure();
        case CellType::Error:
            return rows_.add_copied_cell(column_, value_) || take_builder_failure();
        case CellType::Number:
            break;
        }
        // Numbers go through plain_number_text and carry the number mark and the date system
        // chosen from the style.
        return rows_.add_copied_cell(column_, plain_number_text(value_), true, date_) || take_builder_failure();
    }

    // These are held by reference, so the strings, styles and visitor must outlive the handler;
    // read_xlsx_sheet keeps the handler on its own stack.
    const SharedStrings &strings_;
    const DateStyles &styles_;
    const DateSystem system_;
    const RowVisitor &visit_;
    // Collects the cells of the row being read and hands the row to visit_ when finish_row is
    // called.
    RowBuilder rows_;
    std::string value_;
    std::string unescaped_;
    std::uint32_t column_ = 0;
    std::uint32_t next_column_ = 0;
    CellType type_ = CellType::Number;
    DateSystem date_ = DateSystem::None; // of the cell being read
    bool in_row_ = false;
    bool in_cell_ = false;
    bool in_value_ = false;
    // How many rPh elements enclose the current position within the cell; it is reset at each cell
    // start.
    int phonetic_depth_ = 0;

public:
    // Set when the visitor ended the read early.
    bool stopped_ = false;
};

} // namespace

std::optional<ReadFailure> read_xlsx_sheet(const ZipArchive &archive, std::string_view part,
                                           const SharedStrings &strings, const DateStyles &styles, DateSystem system,
                                           const RowVisitor &visit)
{
    SheetHandler handler(strings, styles, system, visit);
    // A failure of the part itself is returned first. Otherwise the handler's own failure is
    // returned, which is empty when all rows were read or the visitor stopped.
    if (auto read = parse_xml_part(archive, part, limits::kMaxPartBytes, handler))
        return read;
    return std::move(handler.failure);
}

} // namespace lorvane::sheets
