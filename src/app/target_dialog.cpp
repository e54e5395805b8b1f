/*
 * Edits the TargetBook's targets in a dialog: a list of names on the left and a form of edits and
 * combo boxes on the right. Choosing a row loads that target into the form and asks the store for
 * its password. Add and Change turn the form into a checked target and hand it to the book, whose
 * changed signal refills the list. The connection test builds a client from the unsaved fields,
 * runs one lookup on a task queue, and reports either the records found or the failure below the
 * form.
 */
#include "app/target_dialog.h"

#include "app/target_book.h"
#include "app/target_settings.h"
#include "targets/isbn_query.h"
#include "targets/target_client.h"
#include "text/gbk_literal.h"
#include "ui/qt_text.h"
#include "ui/task_queue.h"
#include "ui/ui_runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lorvane::app {
namespace {

using targets::Protocol;
using targets::RecordEncoding;
using targets::RecordSyntax;

// These are GBK byte strings for refuse and the message box. The remove question is built from two
// halves placed around the target's name.
constexpr std::string_view kTitle = "目标管理"_gbk;
constexpr std::string_view kChooseFirst = "请先在左边的列表中选择一个目标"_gbk;
constexpr std::string_view kNotWritten = "无法写入marc.ini，目标没有保存"_gbk;
constexpr std::string_view kNoStore = "系统密码库不可用，目标的密码没有保存"_gbk;
constexpr std::string_view kRemoveQuestion = "确定删除目标“"_gbk;
constexpr std::string_view kRemoveQuestionEnd = "”吗？"_gbk;
constexpr std::string_view kBadTestIsbn = "测试用的ISBN不对：请填写一个10位或13位的ISBN"_gbk;
constexpr std::string_view kTesting = "正在测试，最多等待"_gbk;
constexpr std::string_view kSeconds = "秒…"_gbk;
constexpr std::string_view kFound = "连接成功：找到"_gbk;
constexpr std::string_view kRecords = "条记录"_gbk;
constexpr std::string_view kFailed = "连接失败："_gbk;

// The fields that are plain edits: object name, label, start text.
struct EditField {
    const char *name;
    const char *label;
    const char *text;
};
// build_fields takes these entries by index, placing them between its combo boxes, so this order
// decides which edit each row gets. Index 6 is the edit put into password echo mode.
constexpr EditField kEdits[] = {
    {"name", "名称：", ""},
    {"host", "主机：", ""},
    {"port", "端口：", "210"},
    {"database", "数据库/路径：", "Default"},
    {"isbn_index", "ISBN检索点：", ""},
    {"user", "用户名：", ""},
    {"password", "密码：", ""},
    {"timeout", "超时（秒）：", "30"},
    {"connections", "连接数：", "4"},
    {"pause", "每次间隔（毫秒）：", "0"},
};

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Reads back the enum value stored as the current item's int data. Every combo's items are added
// with their enum as that data.
template <class Enum>
Enum chosen(const QComboBox *box)
{
    return static_cast<Enum>(box->currentData().toInt());
}

// findData gives -1 for a value no item holds, and std::max turns that into the first item instead
// of no selection.
template <class Enum>
void choose(QComboBox *box, Enum value)
{
    box->setCurrentIndex(std::max(0, box->findData(static_cast<int>(value))));
}

} // namespace

// build_fields must run before build_buttons, which fetches the vertical layout that build_fields
// sets. Calling fill_list with an empty name starts with no row selected.
TargetDialog::TargetDialog(TargetBook &book, ui::UiRuntime &runtime, QWidget *parent)
    : QDialog(parent), book_(book), runtime_(runtime), tests_(std::make_unique<ui::TaskQueue>())
{
    setObjectName(QStringLiteral("TargetDialog"));
    setWindowTitle(ui::qt_text(kTitle));
    build_fields();
    build_buttons();
    fill_list({});
    connect(list_, &QListWidget::currentRowChanged, this, &TargetDialog::show_target);
    // On any book change, the list is rebuilt and the current target's name is selected again if
    // it still exists.
    connect(&book_, &TargetBook::changed, this, [this] { fill_list(chosen_name()); });
}

TargetDialog::~TargetDialog() = default;

void TargetDialog::build_fields()
{
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("targets"));
    list_->setFixedWidth(170);

    auto *form = new QFormLayout;
    // Each edit takes its kEdits name as its object name, which is how field() finds it later.
    const auto add_edit = [this, form](const EditField &field) {
        auto *edit = new QLineEdit(utf8(field.text), this);
        edit->setObjectName(QString::fromLatin1(field.name));
        edit->setMinimumWidth(260);
        form->addRow(utf8(field.label), edit);
        return edit;
    };
    add_edit(kEdits[0]);
    protocol_ = new QComboBox(this);
    protocol_->setObjectName(QStringLiteral("protocol"));
    protocol_->addItem(QStringLiteral("Z39.50"), static_cast<int>(Protocol::Z3950));
    protocol_->addItem(QStringLiteral("SRU"), static_cast<int>(Protocol::Sru));
    form->addRow(utf8("协议："), protocol_);
    add_edit(kEdits[1]);
    add_edit(kEdits[2]);
    add_edit(kEdits[3]);
    https_ = new QCheckBox(utf8("用HTTPS（仅SRU）"), this);
    https_->setObjectName(QStringLiteral("https"));
    form->addRow(QString(), https_);
    syntax_ = new QComboBox(this);
    syntax_->setObjectName(QStringLiteral("syntax"));
    syntax_->addItem(QStringLiteral("USMARC"), static_cast<int>(RecordSyntax::Usmarc));
    syntax_->addItem(QStringLiteral("UNIMARC"), static_cast<int>(RecordSyntax::Unimarc));
    syntax_->addItem(QStringLiteral("MARCXML"), static_cast<int>(RecordSyntax::Marcxml));
    form->addRow(utf8("记录格式："), syntax_);
    QLineEdit *index = add_edit(kEdits[4]);
    index->setPlaceholderText(utf8("默认：Z39.50 用 7，SRU 用 bath.isbn"));
    index->setToolTip(index->placeholderText());
    record_encoding_ = new QComboBox(this);
    record_encoding_->setObjectName(QStringLiteral("record_encoding"));
    record_encoding_->addItem(utf8("按记录自身的声明"), static_cast<int>(RecordEncoding::Declared));
    record_encoding_->addItem(QStringLiteral("UTF-8"), static_cast<int>(RecordEncoding::Utf8));
    record_encoding_->addItem(QStringLiteral("MARC-8"), static_cast<int>(RecordEncoding::Marc8));
    record_encoding_->addItem(QStringLiteral("GBK"), static_cast<int>(RecordEncoding::Gbk));
    form->addRow(utf8("记录编码："), record_encoding_);
    query_encoding_ = new QComboBox(this);
    query_encoding_->setObjectName(QStringLiteral("query_encoding"));
    // Editable, and form() reads currentText, so a charset typed in by hand is taken as it stands.
    query_encoding_->setEditable(true);
    query_encoding_->addItems({QString(), QStringLiteral("utf-8"), QStringLiteral("gbk")});
    query_encoding_->setToolTip(utf8("检索词送出时的字符集；空着表示不转换"));
    form->addRow(utf8("检索词编码："), query_encoding_);
    add_edit(kEdits[5]);
    add_edit(kEdits[6])->setEchoMode(QLineEdit::Password);
    add_edit(kEdits[7]);
    add_edit(kEdits[8]);
    add_edit(kEdits[9]);
    connect(protocol_, &QComboBox::currentIndexChanged, this, &TargetDialog::on_protocol_changed);
    // Called once by hand to set the starting state. Z39.50 is the first item, so the syntax box
    // starts enabled and HTTPS starts disabled.
    on_protocol_changed();

    auto *fields = new QHBoxLayout;
    fields->addWidget(list_);
    fields->addLayout(form, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields, 1);
}

void TargetDialog::build_buttons()
{
    const auto make = [this](const char *name, const char *text) {
        auto *button = new QPushButton(utf8(text), this);
        button->setObjectName(QString::fromLatin1(name));
        // Without auto-default, pressing Enter in a field does not press one of these buttons.
        button->setAutoDefault(false);
        return button;
    };
    auto *test_isbn = new QLineEdit(QString::fromLatin1(kSampleIsbn), this);
    test_isbn->setObjectName(QStringLiteral("test_isbn"));
    test_ = make("test", "测试连接");
    test_result_ = new QLabel(this);
    test_result_->setObjectName(QStringLiteral("test_result"));
    // Plain text, so a failure message coming from a server is shown as it stands rather than read
    // as markup.
    test_result_->setTextFormat(Qt::PlainText);
    test_result_->setWordWrap(true);
    test_result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *test_row = new QHBoxLayout;
    test_row->addWidget(new QLabel(utf8("测试用ISBN："), this));
    test_row->addWidget(test_isbn);
    test_row->addWidget(test_);

    add_ = make("add", "添加");
    change_ = make("change", "修改");
    remove_ = make("remove", "删除");
    QPushButton *close = make("close", "关闭");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(close);

    // This is the vertical layout that build_fields set on the dialog. The test row, the result
    // and the buttons go below the list and the form.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(test_row);
    layout->addWidget(test_result_);
    layout->addLayout(buttons);

    connect(add_, &QPushButton::clicked, this, &TargetDialog::add_target);
    connect(change_, &QPushButton::clicked, this, &TargetDialog::change_target);
    connect(remove_, &QPushButton::clicked, this, &TargetDialog::remove_target);
    connect(test_, &QPushButton::clicked, this, &TargetDialog::test_target);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

QLineEdit *TargetDialog::field(const char *object_name) const
{
    return findChild<QLineEdit *>(QString::fromLatin1(object_name));
}

QString TargetDialog::test_result() const
{
    return test_result_->text();
}

bool TargetDialog::test_running() const
{
    // test_target uses this to refuse a second test while the queue still holds work.
    return !tests_->idle();
}

void TargetDialog::fill_list(const Text &select)
{
    // Blocked so that clearing and refilling fire no currentRowChanged, which would reload the
    // form over what the user typed.
    const QSignalBlocker quiet(list_);
    list_->clear();
    int row = -1;
    for (const targets::Target &target : book_.targets()) {
        // Names match ignoring case. row stays -1, meaning no selection, when select is empty or
        // not present.
        if (!select.empty() && equals_ignoring_case(target.name, select))
            row = list_->count();
        list_->addItem(ui::qt_text(target.name));
    }
    list_->setCurrentRow(row);
}

Text TargetDialog::chosen_name() const
{
    // Rows follow the order of book_.targets(), as fill_list adds them, so the row indexes the
    // vector directly. No selection gives an empty name.
    const int row = list_->currentRow();
    const auto &all = book_.targets();
    return row >= 0 && static_cast<std::size_t>(row) < all.size() ? all[static_cast<std::size_t>(row)].name : Text();
}

void TargetDialog::on_protocol_changed()
{
    const bool sru = chosen<Protocol>(protocol_) == Protocol::Sru;
    // SRU sends MARCXML, Z39.50 sends MARC: the one choice there is is made for the user.
    if (sru)
        choose(syntax_, RecordSyntax::Marcxml);
    else if (chosen<RecordSyntax>(syntax_) == RecordSyntax::Marcxml)
        choose(syntax_, RecordSyntax::Usmarc);
    syntax_->setEnabled(!sru);
    https_->setEnabled(sru);
    // The port moves only between the two defaults: 210 becomes 80 when switching to SRU, and 80
    // becomes 210 when switching back. Any other port is kept.
    QLineEdit *port = field("port");
    if (sru && port->text() == QLatin1String("210"))
        port->setText(QStringLiteral("80"));
    else if (!sru && port->text() == QLatin1String("80"))
        port->setText(QStringLiteral("210"));
}

TargetForm TargetDialog::form() const
{
    // Each field is converted to GBK Text. Numbers stay as typed text for check_target_form to
    // judge.
    const auto text = [this](const char *name) { return ui::gbk_text(field(name)->text()); };
    TargetForm form;
    form.name = text("name");
    form.protocol = chosen<Protocol>(protocol_);
    form.host = text("host");
    form.https = https_->isChecked();
    form.port = text("port");
    form.database = text("database");
    form.syntax = chosen<RecordSyntax>(syntax_);
    form.isbn_index = text("isbn_index");
    form.record_encoding = chosen<RecordEncoding>(record_encoding_);
    form.query_encoding = ui::gbk_text(query_encoding_->currentText());
    form.user = text("user");
    form.password = text("password");
    form.timeout = text("timeout");
    form.connections = text("connections");
    form.pause = text("pause");
    return form;
}

void TargetDialog::set_form(const TargetForm &form)
{
    const auto set = [this](const char *name, const Text &value) { field(name)->setText(ui::qt_text(value)); };
    set("name", form.name);
    set("port", form.port); // before the protocol, whose change would adjust a default port
    // Example: for an SRU target on port 210, the port is set to 210, the switch to SRU rewrites
    // it to 80, and the second set restores 210.
    choose(protocol_, form.protocol);
    set("port", form.port);
    set("host", form.host);
    https_->setChecked(form.https);
    set("database", form.database);
    // Set after the protocol, whose change forces the syntax, so the saved syntax is the one left
    // selected.
    choose(syntax_, form.syntax);
    set("isbn_index", form.isbn_index);
    choose(record_encoding_, form.record_encoding);
    query_encoding_->setCurrentText(ui::qt_text(form.query_encoding));
    set("user", form.user);
    set("password", form.password);
    set("timeout", form.timeout);
    set("connections", form.connections);
    set("pause", form.pause);
}

void TargetDialog::show_target(int row)
{
    const auto &all = book_.targets();
    if (row < 0 || static_cast<std::size_t>(row) >= all.size())
        return;
    const targets::Target &target = all[static_cast<std::size_t>(row)];
    set_form(form_of(target));
    // Counts every selection, even one without a user, so any read still pending for an earlier
    // row is ignored. Example: select A and then B; A's answer arrives with read 1 while the
    // counter is 2, and is dropped.
    const int read = ++password_reads_;
    if (target.user.empty())
        return;
    // The guard drops the answer if the dialog has been destroyed by then.
    book_.read_password(target.name, [this, read, guard = QPointer<TargetDialog>(this)](const Text &password) {
        if (guard && read == password_reads_)
            field("password")->setText(ui::qt_text(password));
    });
}

void TargetDialog::refuse(std::string_view problem)
{
    runtime_.message_box(problem, ui::kMessageOk | ui::kMessageIconWarning, kTitle);
}

std::optional<targets::Target> TargetDialog::checked_target(std::string_view replacing)
{
    // The name being replaced is left out of the taken names, so a change may keep its own name.
    // For an add, replacing is empty and every existing name counts as taken.
    CheckedTarget checked = check_target_form(form(), book_.names_except(replacing));
    if (!checked.target)
        refuse(checked.problem);
    return std::move(checked.target);
}

void TargetDialog::add_target()
{
    save_target({});
}

void TargetDialog::change_target()
{
    const Text old_name = chosen_name();
    if (old_name.empty()) {
        refuse(kChooseFirst);
        return;
    }
    save_target(old_name);
}

void TargetDialog::save_target(const Text &old_name)
{
    const std::optional<targets::Target> target = checked_target(old_name);
    if (!target)
        return;
    // The store's refusal matters only when a password was actually given; an empty password
    // becomes an erase.
    const bool with_password = !target->password.empty();
    const auto stored = [this, with_password, guard = QPointer<TargetDialog>(this)](signin::VaultStatus status) {
        if (guard && with_password && status == signin::VaultStatus::Unavailable)
            refuse(kNoStore);
    };
    // On false, the book and the file are unchanged and the stored callback is never called.
    if (!book_.save(*target, old_name, stored)) {
        refuse(kNotWritten);
        return;
    }
    // book_.save has already emitted changed and refilled the list; this call selects the saved
    // target under its possibly new name.
    fill_list(target->name);
}

void TargetDialog::remove_target()
{
    const Text name = chosen_name();
    if (name.empty()) {
        refuse(kChooseFirst);
        return;
    }
    const Text question = Text(kRemoveQuestion) + name + Text(kRemoveQuestionEnd);
    // Any answer other than OK leaves the target in place.
    if (runtime_.message_box(question, ui::kMessageOkCancel | ui::kMessageIconQuestion, kTitle) != ui::kAnswerOk)
        return;
    // An unknown name counts as removed, so false means only that the file could not be written.
    if (!book_.remove(name))
        refuse(kNotWritten);
}

void TargetDialog::test_target()
{
    // One test runs at a time; the button also stays disabled while a test runs.
    if (test_running())
        return;
    const Text isbn = ui::gbk_text(field("test_isbn")->text());
    // isbn_forms yields nothing for text it cannot read as an ISBN, which stops the test before
    // any connection is made.
    if (targets::isbn_forms(isbn).empty()) {
        refuse(kBadTestIsbn);
        return;
    }
    // The fields as they stand, saved or not; their name need not be free.
    TargetForm fields = form();
    // A blank name is given "?" and no names are passed as taken, so the check judges the
    // connection fields regardless of the name.
    if (trim_spaces(fields.name).empty())
        fields.name = "?";
    CheckedTarget checked = check_target_form(fields, {});
    if (!checked.target) {
        refuse(checked.problem);
        return;
    }
    test_->setEnabled(false);
    // With a timeout of 30, the label shows the waiting text, then 30, then the seconds text,
    // until the answer comes.
    show_test_result(Text(kTesting) + std::to_string(checked.target->timeout_seconds) + Text(kSeconds));
    // The client is shared so that the worker lambda keeps it alive for the whole lookup; cancel
    // is the queue's own flag, passed on to look_up.
    auto client = std::make_shared<targets::TargetClient>(std::move(*checked.target));
    tests_->post(
        this, [client, isbn](const std::atomic<bool> &cancel) { return client->look_up(isbn, cancel); },
        [this](const targets::TargetAnswer &answer) {
            // Re-enables the button first, then reports either the failure text or the number of
            // records found.
            test_->setEnabled(true);
            if (answer.outcome == targets::TargetAnswer::Outcome::Failed)
                show_test_result(Text(kFailed) + answer.failure);
            else
                show_test_result(Text(kFound) + std::to_string(answer.found) + Text(kRecords));
        });
}

void TargetDialog::show_test_result(const Text &text)
{
    test_result_->setText(ui::qt_text(text));
}

} // namespace lorvane::app
