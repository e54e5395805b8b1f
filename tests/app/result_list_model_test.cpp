// The report list's model over ResultList: checked by QAbstractItemModelTester, fed by real
// threads.
#include "app/main_window.h"
#include "app/result_list_model.h"
#include "ui/qt_text.h"
#include "worklist/result_list.h"

#include "../ui/qt_application.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace lorvane::app {
namespace {

using lorvane::test::wait_for;

// Each line is thirteen digits, eight fixed ones plus 10000 + i, ended by CRLF. For i = 49 the
// line is 9787000010049, the text read back from row 49, column 1.
Text numbered_lines(int count)
{
    Text text;
    for (int i = 0; i < count; ++i) {
        text += "97870000" + std::to_string(10000 + i) + "\r\n";
    }
    return text;
}

// The tester watches the model from construction on, and in Fatal mode it aborts on any breach of
// the item model rules. Members are declared list, model, tester because the constructor builds
// each from the one before.
class ResultListModelTest : public ::testing::Test {
protected:
    ResultListModelTest() : model(list), tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal) {}

    ResultList list;
    ResultListModel model;
    QAbstractItemModelTester tester;
};

TEST_F(ResultListModelTest, ImportShowsTheRowsAfterOneReset)
{
    // The spy is set up before the import so that the single reset brought by the tick is counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    list.append_imported_lines(numbered_lines(50));
    EXPECT_EQ(model.rowCount(), 0); // not before the tick
    ASSERT_TRUE(wait_for([&] { return model.rowCount() == 50; }));
    EXPECT_EQ(resets.count(), 1);
    // Column 0 shows a 1-based sequence number, and column 1 the imported line.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.data(model.index(49, 1)).toString(), QStringLiteral("9787000010049"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // Only column 0 answers the check state role; column 1 returns an invalid QVariant.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
}

TEST_F(ResultListModelTest, CheckBoxWritesTheMarkAndReportsTheToggleAfterwards)
{
    list.append_imported_lines(numbered_lines(5));
    // Pending changes are applied at once so the five rows exist before the flags and setData
    // calls.
    model.apply_pending_changes();
    std::vector<std::pair<int, int>> toggles;
    QObject::connect(&model, &ResultListModel::check_toggled, &model, [&](int row, int checked) {
        EXPECT_EQ(list.is_checked(static_cast<std::size_t>(row)), checked == 1); // already changed
        toggles.emplace_back(row, checked);
    });
    EXPECT_TRUE(model.flags(model.index(2, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(2, 1)).testFlag(Qt::ItemIsUserCheckable));
    ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(list.is_checked(2));
    EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    ASSERT_TRUE(model.setData(model.index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(list.is_checked(2));
    EXPECT_EQ(toggles, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}}));
    // A check state written to a column other than 0 is refused.
    EXPECT_FALSE(model.setData(model.index(2, 3), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(ResultListModelTest, TwentyLookupThreadsWritingBecomeOneRepaint)
{
    list.append_imported_lines(numbered_lines(400));
    model.apply_pending_changes();
    const std::vector<RowId> ids = list.row_ids();
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // The writers finish before the GUI thread looks at its events again.
    std::vector<std::thread> lookups;
    for (int t = 0; t < 20; ++t) {
        // Thread t writes rows t, t + 20, t + 40 and so on, so the 20 threads cover all 400 rows
        // once each. Every row gets a fixed text in column 3 and its own text in column 5.
        lookups.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < ids.size(); i += 20) {
                list.set_cells_by_id(ids[i], {{3, "\xC3\xFC\xD6\xD0"}, {5, "record " + std::to_string(i)}});
            }
        });
    }
    for (std::thread &lookup : lookups) {
        lookup.join();
    }
    ASSERT_TRUE(wait_for([&] { return changes.count() > 0; }));
    // All 800 cell writes must come out as one dataChanged whose range bounds every touched cell:
    // rows 0 to 399, columns 3 to 5.
    ASSERT_EQ(changes.count(), 1);
    const auto top_left = changes[0][0].value<QModelIndex>();
    const auto bottom_right = changes[0][1].value<QModelIndex>();
    EXPECT_EQ(top_left.row(), 0);
    EXPECT_EQ(bottom_right.row(), 399);
    EXPECT_EQ(top_left.column(), 3);
    EXPECT_EQ(bottom_right.column(), 5);
    EXPECT_EQ(model.data(model.index(399, 5)).toString(), QStringLiteral("record 399"));
    EXPECT_EQ(model.data(model.index(7, 3)).toString(), QString::fromUtf8("命中"));
}

TEST_F(ResultListModelTest, RowsReadBeforeAChangeShowTheNewTextAfterTheTick)
{
    list.append_imported_lines(numbered_lines(3));
    model.apply_pending_changes();
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QString()); // read, and kept
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // The write is made on another thread and joined. The model must then show the new text and
    // check state after its next tick, not the values it read before.
    std::thread([&] {
        list.set_cell(1, 3, "\xCE\xB4\xC3\xFC\xD6\xD0"); // 未命中
        list.set_checked(1, true);
    }).join();
    ASSERT_TRUE(wait_for([&] { return model.data(model.index(1, 3)).toString() == QString::fromUtf8("未命中"); }));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    list.clear();
    // Clearing the list empties the model on a later tick as well.
    ASSERT_TRUE(wait_for([&] { return model.rowCount() == 0; }));
}

TEST_F(ResultListModelTest, LongCellsAreShownFromTheirStartAndWholeInTheirToolTip)
{
    // A record of 1000 bytes: an ASCII byte, then double-byte characters (中).
    Text record = "a";
    // One single byte is followed by two-byte pairs until the record reaches at least 1000 bytes:
    // 1 + 2 × 500 = 1001. Every whole-character prefix therefore has an odd length.
    while (record.size() < 1000) {
        record += "\xD6\xD0";
    }
    list.append_imported_lines(numbered_lines(1));
    list.set_cell(0, 5, record);
    model.apply_pending_changes();
    const QString shown = model.data(model.index(0, 5)).toString();
    const QString whole = model.data(model.index(0, 5), Qt::ToolTipRole).toString();
    // The tool tip carries the whole record, converted by ui::qt_text.
    EXPECT_EQ(whole, ui::qt_text(record));
    EXPECT_TRUE(whole.startsWith(shown));
    // Whole characters only, and enough for any column's width.
    EXPECT_EQ(ui::gbk_text(shown).size(), ResultListModel::kShownBytes + 1);
    // No U+FFFD appears, so the cut did not split a two-byte character.
    EXPECT_FALSE(shown.contains(QChar(0xFFFD)));
}

// A tool tip as the user reads it: Qt lays out a text that looks like markup as rich text.
QString as_shown(const QString &tool_tip)
{
    return Qt::mightBeRichText(tool_tip) ? QTextDocumentFragment::fromHtml(tool_tip).toPlainText() : tool_tip;
}

TEST_F(ResultListModelTest, AHugeCellIsShownAndToolTippedFromItsStartWithAMark)
{
    // A million ISBNs cut at LF only: the one line that an LF-only file imports (14 MB).
    Text huge;
    // The reserve is fourteen bytes per line times a million lines.
    huge.reserve(14'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        huge += "9787000010049\n";
    }
    // Column 5 starts with <b>, so its tool tip looks like markup, while column 1 does not.
    list.append_row({{1, huge}, {5, "<b>" + huge}});
    model.apply_pending_changes();
    for (const int column : {1, 5}) {
        SCOPED_TRACE(column);
        const Text whole = list.cell(0, column);
        const QString shown = model.data(model.index(0, column)).toString();
        // The cell is all ASCII, so the shown text must be a byte prefix of it of at most
        // kShownBytes + 1 bytes.
        EXPECT_LE(ui::gbk_text(shown).size(), ResultListModel::kShownBytes + 1);
        EXPECT_TRUE(whole.starts_with(ui::gbk_text(shown)));

        const QString tip = as_shown(model.data(model.index(0, column), Qt::ToolTipRole).toString());
        ASSERT_TRUE(tip.endsWith(QChar(0x2026))); // …: there is more
        // The tip is longer than 1000 characters yet within kToolTipBytes plus the mark. With the
        // mark chopped off, the rest is a prefix of the cell.
        EXPECT_GT(tip.size(), 1000);
        EXPECT_LE(tip.size(), static_cast<qsizetype>(ResultListModel::kToolTipBytes) + 1);
        EXPECT_TRUE(whole.starts_with(ui::gbk_text(tip.chopped(1))));
    }
}

TEST_F(ResultListModelTest, ServiceTextThatLooksLikeMarkupIsToolTippedLiterally)
{
    // Each text would be laid out as rich text if passed through as it is. The test requires that
    // what the user reads equals the stored text.
    const std::vector<Text> texts = {"<b>\xC3\xFC\xD6\xD0</b>", // <b>命中</b>
                                     "  <img src=x>&amp;<br>", "<!DOCTYPE html><p>a</p>", "a < b & c > d"};
    for (const Text &text : texts) {
        list.append_row({{3, text}});
    }
    model.apply_pending_changes();
    for (std::size_t row = 0; row < texts.size(); ++row) {
        const QString tip = model.data(model.index(static_cast<int>(row), 3), Qt::ToolTipRole).toString();
        // The failing text is streamed into the failure message.
        EXPECT_EQ(as_shown(tip), ui::qt_text(texts[row])) << texts[row];
    }
}

// Four writers keep writing rows by id while the GUI thread removes and reorders rows, and the
// tester checks every model change.
TEST_F(ResultListModelTest, DeletingAndSortingWhileThreadsWriteStaysConsistent)
{
    list.append_imported_lines(numbered_lines(300));
    model.apply_pending_changes();
    const std::vector<RowId> ids = list.row_ids();
    std::atomic<bool> stop{false};
    std::vector<std::thread> lookups;
    for (int t = 0; t < 4; ++t) {
        lookups.emplace_back([&, t] {
            std::size_t round = 0;
            while (!stop) {
                // Writer t visits t, t + 4, t + 8 and so on, modulo 300; writer 2, for example,
                // writes rows 2, 6 and 10. ids holds ids taken before any removal.
                const std::size_t i = (round++ * 4 + static_cast<std::size_t>(t)) % ids.size();
                list.set_cell_by_id(ids[i], 3, "\xCE\xB4\xC3\xFC\xD6\xD0"); // 未命中; gone rows drop it
            }
        });
    }
    for (int round = 0; round < 5; ++round) {
        // Each round checks 20 rows starting at index round and removes them. Five rounds remove
        // 100 of the 300 rows, leaving the 200 expected at the end.
        list.set_checked_range({static_cast<std::size_t>(round), 20}, true);
        list.remove_checked_rows();
        list.reorder(
            [](const RowSource &rows) {
                // The order returned is reversed: for 3 rows it is {2, 1, 0}.
                std::vector<std::uint32_t> order(rows.size());
                for (std::uint32_t i = 0; i < order.size(); ++i) {
                    order[i] = static_cast<std::uint32_t>(order.size() - 1 - i);
                }
                return order;
            },
            CurrentAfterReorder::KeepIndex);
        wait_for([] { return false; }, 40); // let ticks pass while the writers go on
    }
    stop = true;
    for (std::thread &lookup : lookups) {
        lookup.join();
    }
    // The model may lag behind the list until a tick, so the count is compared only once they
    // agree.
    ASSERT_TRUE(wait_for([&] { return model.rowCount() == static_cast<int>(list.size()); }));
    EXPECT_EQ(model.rowCount(), 200);
}

TEST_F(ResultListModelTest, CurrentRowMovesAreReported)
{
    list.append_imported_lines(numbered_lines(10));
    model.apply_pending_changes();
    QSignalSpy moves(&model, &ResultListModel::current_row_changed);
    // A current row set by code is reported by the model.
    list.set_current_row(4);
    ASSERT_TRUE(wait_for([&] { return moves.count() > 0; }));
    EXPECT_EQ(moves.last()[0].toInt(), 4);
    list.set_current_row(std::nullopt);
    // The absence of a current row is reported as -1.
    ASSERT_TRUE(wait_for([&] { return moves.last()[0].toInt() == -1; }));
}

// The current row set and rows deleted before the same tick: the view follows the list, not
// the index the current row had before the deletion.
TEST(ResultListModel, CurrentRowQueuedBeforeADeletionShowsWhereTheRowIsNow)
{
    struct Case {
        const char *name;
        bool move_after_deletion; // the current row set again after the deletion, same tick
        int expected;
    };
    for (const Case &c :
         {Case{"row 5 current, rows 1-2 deleted", false, 3}, Case{"then row 0 current, same tick", true, 0}}) {
        SCOPED_TRACE(c.name);
        ResultList list;
        list.append_imported_lines(numbered_lines(7));
        MainWindow window(list);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.model()->apply_pending_changes();

        QSignalSpy moves(window.model(), &ResultListModel::current_row_changed);
        list.set_current_row(5);
        list.set_checked_range({1, 2}, true);
        list.remove_checked_rows();
        if (c.move_after_deletion) {
            list.set_current_row(0);
        }
        // Pending changes are applied by hand, so the current-row move and the deletion arrive in
        // one tick.
        window.model()->apply_pending_changes();
        ASSERT_EQ(list.current_row(), static_cast<std::size_t>(c.expected));
        ASSERT_FALSE(moves.isEmpty());
        EXPECT_EQ(moves.last()[0].toInt(), c.expected);
        EXPECT_EQ(window.report_list()->currentIndex().row(), c.expected);
        EXPECT_EQ(window.model()->rowCount(), 5);
    }
}

TEST_F(ResultListModelTest, HeaderTitlesAreRewritable)
{
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    EXPECT_EQ(model.column_title(0), "\xD0\xF2\xBA\xC5");  // 序号
    model.set_column_title(0, "\xD0\xF2\xBA\xC5\xA1\xFD"); // 序号↓
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("序号↓"));
    EXPECT_EQ(model.column_title(0), "\xD0\xF2\xBA\xC5\xA1\xFD");
    // One rename raises one headerDataChanged.
    EXPECT_EQ(headers.count(), 1);
    model.set_column_title(18, "x");
    // Setting column 18 emits no further signal.
    EXPECT_EQ(headers.count(), 1);
}

// A writer thread keeps changing cells while 20 models are created and destroyed in turn, each
// alive for about 5 ms of event processing. The test passes if the process keeps running to the
// end; SUCCEED only records that.
TEST(ResultListModel, GoingAwayWhileThreadsStillWriteIsSafe)
{
    ResultList list;
    list.append_imported_lines(numbered_lines(100));
    const std::vector<RowId> ids = list.row_ids();
    std::atomic<bool> stop{false};
    std::thread lookup([&] {
        std::size_t i = 0;
        while (!stop) {
            list.set_cell_by_id(ids[i++ % ids.size()], 5, "x");
        }
    });
    for (int round = 0; round < 20; ++round) {
        auto model = std::make_unique<ResultListModel>(list);
        wait_for([] { return false; }, 5);
    }
    stop = true;
    lookup.join();
    wait_for([] { return false; }, 50); // queued calls for deleted models are dropped
    SUCCEED();
}

} // namespace
} // namespace lorvane::app
