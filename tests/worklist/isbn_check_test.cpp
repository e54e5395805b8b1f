// The ISBN check of the import, as one table, and column 16 of the imported rows showing it,
// from the one step that adds them.
#include <gtest/gtest.h>

#include "worklist/import.h"
#include "worklist/isbn_check.h"

namespace lorvane {
namespace {

struct CheckCase {
    const char *line;
    std::string_view note;
};

TEST(IsbnCheck, NotesWrongCheckDigitsAndLinesThatAreNoIsbn)
{
    const CheckCase cases[] = {
        {"7111075862", ""},                     // ISBN-10
        {"9787111075868", ""},                  // ISBN-13
        {"978-7-111-07586-8", ""},              // with hyphens
        {"978 7 111 07586 8", ""},              // with spaces
        {"  9787111075868\xA1\xA1", ""},        // blanks around it, the full-width one too
        {"043942089X", ""},                     // X check digit
        {"0-8044-2957-x", ""},                  // lower-case x, hyphens
        {"9791090636071", ""},                  // 979
        {"7111075863", kCheckDigitNote},        // ISBN-10, last digit wrong
        {"9787111075869", kCheckDigitNote},     // ISBN-13, last digit wrong
        {"978-7-111-07586-0", kCheckDigitNote}, // with hyphens
        {"0439420890", kCheckDigitNote},        // 0 where X belongs
        {"9787111O75868", kNotIsbnNote},        // a letter O among the digits
        {"ISBN9787111075868", kNotIsbnNote},    // letters before it
        {"978711107586X", kNotIsbnNote},        // X only ends an ISBN-10
        {"X439420890", kNotIsbnNote},           // X only at the end
        {"1234567890123", kNotIsbnNote},        // 13 digits, not 978 or 979
        {"711107586", kNotIsbnNote},            // 9 digits
        {"97871110758680", kNotIsbnNote},       // 14 digits
        {"9787111075868 (pbk.)", kNotIsbnNote}, // a qualifier after it
        {"\xEF\xBB\xBF"
         "9787111075868",
         kNotIsbnNote},                     // a UTF-8 byte order mark before it
        {"\xD6\xD0\xCE\xC4", kNotIsbnNote}, // 中文
        {"---", kNotIsbnNote},              // hyphens only
        {"", kNotIsbnNote},                 // empty
    };
    for (const CheckCase &c : cases)
        EXPECT_EQ(isbn_note(c.line), c.note) << "line '" << c.line << "'";
}

class InsertLog final : public ResultListObserver {
public:
    void rows_inserted(IndexRange rows) override { inserted.push_back(rows); }
    void cells_changed(RowId, std::size_t, ColumnMask columns) override
    {
        ++cell_changes;
        masks.push_back(columns);
    }
    std::vector<IndexRange> inserted;
    std::vector<ColumnMask> masks;
    int cell_changes = 0;
};

TEST(IsbnCheck, TheImportWritesEachLinesNoteInColumn16WithItsRow)
{
    ResultList list;
    InsertLog log;
    list.set_observer(&log);
    const ImportOutcome outcome =
        import_isbn_bytes(list, Bytes("9787111075868\r\n9787111075869\r\nabc\r\n\r\n7111075862\r\n"));
    list.set_observer(nullptr);
    ASSERT_EQ(outcome.rows, 5u);
    const std::vector<std::string_view> notes = {"", kCheckDigitNote, kNotIsbnNote, kNotIsbnNote, ""};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(list.cell(i, column::kIsbnNote), notes[i]) << "row " << i + 1;
        const ResultRow row = *list.row(i);
        for (int c = 2; c < kColumnCount; ++c) {
            if (c != column::kIsbnNote) {
                EXPECT_EQ(row.cells[static_cast<std::size_t>(c)], "") << "row " << i + 1 << " column " << c;
            }
        }
    }
    EXPECT_EQ(log.inserted, (std::vector<IndexRange>{{0, 5}}));
    EXPECT_EQ(log.cell_changes, 0);
    list.set_checked(1, true);
    EXPECT_EQ(list.checked_cells_text(column::kIsbnNote), Text(kCheckDigitNote) + "\r\n");

    // The note describes the ISBN cell as it stands: a corrected line loses it, a spoilt one
    // gets one; once column 16 is written, it holds what was written.
    log.masks.clear();
    list.set_observer(&log);
    list.set_cell(1, column::kIsbn, "9787111075868");
    list.set_observer(nullptr);
    EXPECT_EQ(log.masks, (std::vector<ColumnMask>{column_bit(column::kIsbn) | column_bit(column::kIsbnNote)}))
        << "a view hears that the note changed with the ISBN";
    list.set_cell(4, column::kIsbn, "7111075863");
    EXPECT_EQ(list.cell(1, column::kIsbnNote), "");
    EXPECT_EQ(list.cell(4, column::kIsbnNote), kCheckDigitNote);
    list.set_cell(2, column::kIsbnNote, "");
    list.set_cell(3, column::kIsbnNote, "x");
    list.set_cell(2, column::kIsbn, "abcd");
    EXPECT_EQ(list.cell(2, column::kIsbnNote), "");
    EXPECT_EQ(list.cell(3, column::kIsbnNote), "x");
    // Rows added otherwise have no note.
    list.append_row({{column::kIsbn, "abc"}});
    EXPECT_EQ(list.cell(5, column::kIsbnNote), "");
}

} // namespace
} // namespace lorvane
