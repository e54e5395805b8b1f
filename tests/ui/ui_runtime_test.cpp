// UiRuntime: message boxes, file dialogs, opening addresses and the pumping wait, driven
// through the real Qt dialogs by the test hooks.
#include "ui/qt_text.h"
#include "ui/ui_runtime.h"

#include "qt_application.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace lorvane::ui {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ---- message boxes ----

struct ButtonsCase {
    int style;
    std::vector<int> answers;
};

class MessageBoxButtons : public ::testing::TestWithParam<ButtonsCase> {};

// The low bits of the style choose the button set and the icon bits are ignored. So 1 + 64 still
// gives Ok and Cancel, 16 or 64 alone give only Ok, 4 gives Yes and No, and 3 gives Yes, No and
// Cancel.
TEST_P(MessageBoxButtons, StyleValueChoosesTheWindowsButtonSet)
{
    EXPECT_EQ(message_box_answers(GetParam().style), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(Styles, MessageBoxButtons,
                         ::testing::Values(ButtonsCase{0, {kAnswerOk}}, ButtonsCase{1, {kAnswerOk, kAnswerCancel}},
                                           ButtonsCase{16, {kAnswerOk}}, ButtonsCase{64, {kAnswerOk}},
                                           ButtonsCase{1 + 64, {kAnswerOk, kAnswerCancel}},
                                           ButtonsCase{4, {kAnswerYes, kAnswerNo}},
                                           ButtonsCase{3, {kAnswerYes, kAnswerNo, kAnswerCancel}}));

TEST(UiRuntimeMessageBox, QueuedAnswerClicksThatButtonOfTheRealBox)
{
    UiRuntime runtime;
    QString seen_text;
    QString seen_title;
    QMessageBox::Icon seen_icon = QMessageBox::NoIcon;
    int seen_buttons = 0;
    // Runs inside the box's own loop, before the hook clicks.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen_text = box->text();
            seen_title = box->windowTitle();
            seen_icon = box->icon();
            seen_buttons = static_cast<int>(box->buttons().size());
        }
    });
    // The answer is queued before message_box is called, because the call does not return until
    // the box closes.
    runtime.queue_answer(kAnswerCancel);
    // "请确认重新导入ISBN？"
    const int answer = runtime.message_box(std::string_view("\xC7\xEB\xC8\xB7\xC8\xCF\xD6\xD8\xD0\xC2\xB5\xBC\xC8\xEB"
                                                            "ISBN\xA3\xBF"),
                                           kMessageOkCancel);
    EXPECT_EQ(answer, kAnswerCancel);
    // The GBK text passed in is shown as Unicode. With no title given, the box gets the default
    // title, and with no icon bits in the style it shows no icon.
    EXPECT_EQ(seen_text, u("请确认重新导入ISBN？"));
    EXPECT_EQ(seen_title, u("信息："));
    EXPECT_EQ(seen_icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen_buttons, 2);
    // Each box that is shown is recorded together with the answer that closed it.
    ASSERT_EQ(runtime.shown_messages().size(), 1u);
    EXPECT_EQ(runtime.shown_messages()[0].answer, kAnswerCancel);
}

TEST(UiRuntimeMessageBox, ErrorIconAndExplicitTitle)
{
    UiRuntime runtime;
    QMessageBox::Icon seen_icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen_icon = box->icon();
        }
    });
    runtime.queue_answer(kAnswerOk);
    // Here the text and title are already QStrings. The error bit gives the Critical icon, and the
    // explicit title replaces the default one in the record.
    EXPECT_EQ(runtime.message_box(u("请选择txt文本!"), kMessageIconError, u("这样是不对的哦")), kAnswerOk);
    EXPECT_EQ(seen_icon, QMessageBox::Critical);
    EXPECT_EQ(runtime.shown_messages().back().title, u("这样是不对的哦"));
}

TEST(UiRuntimeMessageBox, AnswerTheBoxDoesNotOfferClosesItLikeTheCloseBox)
{
    UiRuntime runtime;
    // Yes is not a button on an Ok/Cancel box, so the result is what closing the box gives, which
    // is Cancel. On a box with only Ok, the same thing gives Ok.
    runtime.queue_answer(kAnswerYes);
    EXPECT_EQ(runtime.message_box(u("x"), kMessageOkCancel), kAnswerCancel);
    runtime.queue_answer(kAnswerYes);
    EXPECT_EQ(runtime.message_box(u("x"), kMessageIconInformation), kAnswerOk);
}

TEST(UiRuntimeMessageBox, UnattendedBoxWithoutAnswerIsRecordedAndNotShown)
{
    UiRuntime runtime;
    // In unattended mode with nothing queued, no box appears. Each call is still recorded and
    // returns what closing the box would give: Ok for an information box, Cancel for Ok/Cancel.
    runtime.set_unattended(true);
    EXPECT_EQ(runtime.message_box(u("数据导入完毕!"), kMessageIconInformation), kAnswerOk);
    EXPECT_EQ(runtime.message_box(u("?"), kMessageOkCancel), kAnswerCancel);
    ASSERT_EQ(runtime.shown_messages().size(), 2u);
    EXPECT_EQ(runtime.shown_messages()[0].text, u("数据导入完毕!"));
    EXPECT_EQ(runtime.shown_messages()[0].style, kMessageIconInformation);
}

// ---- file dialogs ----

struct FilterCase {
    const char *windows;
    const char *qt;
};

class FileFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilter, WindowsPairsBecomeQtFilters)
{
    // A Windows filter alternates description and pattern, separated by '|'. Each pair becomes
    // "description (patterns)", with ';' turned into a space, and pairs are joined by ";;". A
    // description with no pattern gives an empty filter.
    EXPECT_EQ(qt_file_filter(u(GetParam().windows)), u(GetParam().qt));
}

INSTANTIATE_TEST_SUITE_P(Filters, FileFilter,
                         ::testing::Values(FilterCase{"需采购的文本文件|*.txt", "需采购的文本文件 (*.txt)"},
                                           FilterCase{"MARC|*.iso;*.mrc|全部|*.*", "MARC (*.iso *.mrc);;全部 (*.*)"},
                                           FilterCase{"", ""}, FilterCase{"只有说明", ""}));

TEST(UiRuntimeFileDialog, OpenDialogReturnsTheQueuedExistingFile)
{
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "isbn.txt";
    // The file is created first because the open dialog is expected to return a file that exists.
    std::ofstream(file) << "9787\r\n";
    UiRuntime runtime;
    runtime.queue_file_name(QString::fromStdString(file.string()));
    FileDialogRequest request;
    // Mode 0 asks for an open dialog. The next test uses mode 1 for a save dialog.
    request.mode = 0;
    request.title = u("请选择欲导入的文本");
    request.filter = u("需采购的文本文件|*.txt");
    request.default_extension = QStringLiteral("txt");
    request.initial_folder = QString::fromStdString(folder.path().string());
    const std::optional<QString> chosen = runtime.file_dialog(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QString::fromStdString(file.string()));
    ASSERT_EQ(runtime.shown_file_dialogs().size(), 1u);
    EXPECT_EQ(runtime.shown_file_dialogs()[0].title, u("请选择欲导入的文本"));
}

TEST(UiRuntimeFileDialog, SaveDialogAddsTheDefaultExtension)
{
    test::TemporaryFolder folder;
    UiRuntime runtime;
    // A name without an extension gets default_extension added, so "marc" comes back as
    // "marc.iso".
    runtime.queue_file_name(QString::fromStdString((folder / "marc").string()));
    FileDialogRequest request;
    request.mode = 1;
    request.default_extension = QStringLiteral("iso");
    request.initial_folder = QString::fromStdString(folder.path().string());
    const std::optional<QString> chosen = runtime.file_dialog(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QString::fromStdString((folder / "marc.iso").string()));
}

TEST(UiRuntimeFileDialog, CancelGivesNothing)
{
    UiRuntime runtime;
    // A queued nullopt acts as Cancel. In unattended mode with nothing queued, the dialog also
    // gives nothing. Both calls are still recorded.
    runtime.queue_file_name(std::nullopt);
    EXPECT_FALSE(runtime.file_dialog({}).has_value());
    runtime.set_unattended(true);
    EXPECT_FALSE(runtime.file_dialog({}).has_value());
    EXPECT_EQ(runtime.shown_file_dialogs().size(), 2u);
}

TEST(UiRuntime, DesktopFolderEndsWithASeparator)
{
    const QString desktop = UiRuntime::desktop_folder();
    ASSERT_FALSE(desktop.isEmpty());
    // The trailing separator lets callers append a file name directly.
    EXPECT_TRUE(desktop.endsWith(QDir::separator()));
}

// ---- opening addresses ----

struct AddressCase {
    const char *address;
    bool opened;
};

class OpenUrl : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OpenUrl, OnlyWebAddressesReachTheSystem)
{
    UiRuntime runtime;
    runtime.set_unattended(true);
    std::vector<QUrl> opened;
    // The opener is replaced so that nothing reaches the system. It records each URL it gets and
    // reports success.
    runtime.set_url_opener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    // The address goes in as GBK. Only http and https addresses with a host are expected to open;
    // the scheme's case does not matter and surrounding spaces are trimmed. Every other address
    // gives false and one message, which unattended mode records without showing.
    const bool result = runtime.open_url(gbk_text(u(GetParam().address)));
    EXPECT_EQ(result, GetParam().opened);
    EXPECT_EQ(opened.size(), GetParam().opened ? 1u : 0u);
    // A refusal is told, never silent.
    EXPECT_EQ(runtime.shown_messages().size(), GetParam().opened ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenUrl,
                         ::testing::Values(AddressCase{"http://127.0.0.1:8080/down/lorvane.zip", true},
                                           AddressCase{"https://example.org/a?b=1", true},
                                           AddressCase{"HTTP://EXAMPLE.ORG/", true},
                                           AddressCase{"  http://example.org/  ", true}, AddressCase{"命中", false},
                                           AddressCase{"", false}, AddressCase{"file:///etc/passwd", false},
                                           AddressCase{"ftp://example.org/x", false},
                                           AddressCase{"javascript:alert(1)", false},
                                           AddressCase{"/usr/bin/xterm", false}, AddressCase{"http://", false}));

TEST(UiRuntime, WaitPumpingProcessesEventsMeanwhile)
{
    bool fired = false;
    QTimer::singleShot(1, [&] { fired = true; });
    // A 1 ms timer can only fire if wait_pumping runs the event loop during its 200 ms wait.
    UiRuntime::wait_pumping(200);
    EXPECT_TRUE(fired);
}

} // namespace
} // namespace lorvane::ui
