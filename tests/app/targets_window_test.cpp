// Library catalogue targets in the main window, against a real Zebra (and yaz-ztest for a target
// that answers too late) on loopback and the real secret store: 目标管理 adds, changes and
// removes a target in marc.ini without its password, 测试连接 says the count or the failure
// without holding the window, a target chosen in the 目标 menu answers 查全部 with the server's
// records (exported byte for byte, the record view naming the target), and the chained run asks
// the target for the service's misses.
#include "app/chain_dialog.h"
#include "app/record_view.h"
#include "app/target_book.h"
#include "app/target_dialog.h"
#include "service/demo_data.h"
#include "signin/password_vault.h"

#include "main_window_fixture.h"
#include "marc/hand_record.h"
#include "support/target_servers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <map>

namespace lorvane::app {
namespace {

using lorvane::test::read_file_bytes;
using lorvane::test::wait_for;
using lorvane::test::ZebraRecords;
using lorvane::test::ZebraServer;
using lorvane::test::ZtestServer;
using test::MainWindowTest;
using test::u;

const char *const kTargetName = "测试库";

std::string marc21(const std::string &id, const std::string &isbn, const std::string &title)
{
    return marc::hand::build("00000nam a2200000 a 4500", {{"001", id},
                                                          {"020", std::string("  \x1F"
                                                                              "a") +
                                                                      isbn},
                                                          {"245", std::string("10\x1F"
                                                                              "a") +
                                                                      title}});
}

// The server's records: an ISBN-13 record, one asked for by its ISBN-10, and two records under one
// ISBN of which only the second's 020 names it (the first's starts with another ISBN).
const std::string kPlain = marc21("plain", "9787111000013", "Plain");
const std::string kByIsbn10 = marc21("by-isbn-10", "9787111000020 (pbk.)", "Asked by its ISBN-10");
const std::string kDecoy = marc21("decoy", "9787111000051 9787111000044", "Another book");
const std::string kWanted = marc21("wanted", "978-7-111-00004-4", "The book asked for");
const char *const kSeveralIsbn = "9787111000044";

struct Vaulted {
    signin::VaultStatus status = signin::VaultStatus::Unavailable;
    Text password;
};

class TargetsWindowTest : public MainWindowTest {
protected:
    TargetDialog *open_target_dialog()
    {
        window->menu_action(MenuCommand::ManageTargets)->trigger();
        TargetDialog *dialog = handlers->target_dialog();
        EXPECT_NE(dialog, nullptr);
        if (dialog != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    // Types the fields (object name → text) into the dialog; the protocol stays Z39.50.
    static void fill(TargetDialog &dialog, const std::map<std::string, QString> &fields)
    {
        for (const auto &[name, text] : fields) {
            QLineEdit *edit = dialog.field(name.c_str());
            EXPECT_NE(edit, nullptr) << name;
            edit->setText(text); // Chinese cannot be typed as key clicks
        }
    }

    static void fill_server(TargetDialog &dialog, int port, const QString &database = QStringLiteral("Default"))
    {
        fill(dialog, {{"name", u(kTargetName)},
                      {"host", QStringLiteral("127.0.0.1")},
                      {"port", QString::number(port)},
                      {"database", database}});
    }

    // Adds the Zebra server as the target 测试库 through the dialog (with `user`: that user and a
    // password, which the server lets pass), and closes it.
    void add_zebra_target(const ZebraServer &zebra, const QString &user = {})
    {
        TargetDialog *dialog = open_target_dialog();
        ASSERT_NE(dialog, nullptr);
        fill_server(*dialog, zebra.port());
        if (!user.isEmpty()) {
            fill(*dialog, {{"user", user}, {"password", QStringLiteral("pass")}});
        }
        QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
        ASSERT_EQ(handlers->target_book()->targets().size(), 1u);
        dialog->close();
    }

    Text settings_bytes() const { return read_file_bytes(fixture->options.settings_path); }

    QString vault_key(const char *name) const { return fixture->options.target_vault_prefix + u(name); }

    static Vaulted read_vault(const QString &key)
    {
        signin::PasswordVault vault(key);
        std::optional<Vaulted> read;
        vault.read([&](signin::VaultStatus status, const Text &password) { read = Vaulted{status, password}; });
        EXPECT_TRUE(wait_for([&] { return read.has_value(); }, 20000));
        return read.value_or(Vaulted{});
    }

    // Waits until the store answers `status` (and `password`) for the key: the dialog's writes
    // reach the store in their own time.
    static bool vault_reads(const QString &key, signin::VaultStatus status, const Text &password = {})
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const Vaulted read = read_vault(key);
            if (read.status == status && read.password == password) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    // Chooses the target of the 目标 menu's index as the next run's source.
    void choose_target(std::size_t index)
    {
        QAction *item = window->target_action(index);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(wait_for([this] { return handlers->chosen_target().has_value(); }));
        ASSERT_TRUE(engine().source().is_target());
    }

    QString test_result_after_click(TargetDialog &dialog)
    {
        QTest::mouseClick(dialog.test_button(), Qt::LeftButton);
        EXPECT_TRUE(wait_for([&] { return dialog.test_button()->isEnabled(); }, 20000));
        return dialog.test_result();
    }
};

TEST_F(TargetsWindowTest, AddChangeAndRemoveATargetKeepingItsPasswordOnlyInTheSecretStore)
{
    open();
    TargetDialog *dialog = open_target_dialog();
    ASSERT_NE(dialog, nullptr);
    fill(*dialog, {{"name", u(kTargetName)},
                   {"host", QStringLiteral("z3950.example.org")},
                   {"port", QStringLiteral("2100")},
                   {"database", QStringLiteral("UCS01U")},
                   {"user", QStringLiteral("reader")},
                   {"password", u("口令&=;x")}});
    dialog->syntax_box()->setCurrentIndex(dialog->syntax_box()->findText(QStringLiteral("UNIMARC")));
    QTest::mouseClick(dialog->add_button(), Qt::LeftButton);

    ASSERT_EQ(dialog->target_list()->count(), 1);
    EXPECT_EQ(dialog->target_list()->item(0)->text(), u(kTargetName));
    EXPECT_TRUE(runtime().shown_messages().empty()) << runtime().shown_messages().front().text.toStdString();
    const Text ini = settings_bytes();
    EXPECT_NE(ini.find("[目标：测试库]\r\nprotocol=z3950\r\nhost=z3950.example.org\r\nhttps=0\r\nport=2100\r\n"
                       "database=UCS01U\r\nsyntax=unimarc\r\n"_gbk),
              Text::npos)
        << ini;
    EXPECT_NE(ini.find("user=reader\r\n"), Text::npos);
    EXPECT_EQ(ini.find("口令"_gbk), Text::npos);
    EXPECT_TRUE(vault_reads(vault_key(kTargetName), signin::VaultStatus::Done, "口令&=;x"_gbk));
    // The 目标 menu offers it.
    ASSERT_NE(window->target_action(0), nullptr);
    EXPECT_EQ(window->target_action(0)->text(), u("目标：测试库"));

    // Bad fields are said and change nothing: a port that is no number, a name taken already.
    fill(*dialog, {{"name", QStringLiteral("Other")}, {"port", QStringLiteral("21O")}});
    QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
    ASSERT_EQ(runtime().shown_messages().size(), 1u);
    EXPECT_EQ(last_message(), u("端口必须是1到65535之间的数字"));
    fill(*dialog, {{"name", u(kTargetName)}, {"port", QStringLiteral("210")}});
    QTest::mouseClick(dialog->add_button(), Qt::LeftButton);
    ASSERT_EQ(runtime().shown_messages().size(), 2u);
    EXPECT_EQ(last_message(), u("已经有同名的目标：测试库"));
    EXPECT_EQ(settings_bytes(), ini);
    EXPECT_EQ(dialog->target_list()->count(), 1);

    // 修改: a new name and port; the section is renamed in place, the password moves with it.
    dialog->target_list()->setCurrentRow(0);
    EXPECT_EQ(dialog->field("host")->text(), QStringLiteral("z3950.example.org"));
    ASSERT_TRUE(wait_for([&] { return dialog->field("password")->text() == u("口令&=;x"); }, 20000));
    fill(*dialog, {{"name", QStringLiteral("NLC")}, {"port", QStringLiteral("210")}});
    QTest::mouseClick(dialog->change_button(), Qt::LeftButton);
    ASSERT_EQ(handlers->target_book()->targets().size(), 1u);
    EXPECT_EQ(handlers->target_book()->targets()[0].name, "NLC");
    const Text changed = settings_bytes();
    EXPECT_NE(changed.find("[目标：NLC]\r\nprotocol=z3950\r\nhost=z3950.example.org\r\nhttps=0\r\nport=210\r\n"_gbk),
              Text::npos);
    EXPECT_EQ(changed.find("测试库"_gbk), Text::npos);
    EXPECT_TRUE(vault_reads(vault_key("NLC"), signin::VaultStatus::Done, "口令&=;x"_gbk));
    EXPECT_TRUE(vault_reads(vault_key(kTargetName), signin::VaultStatus::NotFound));
    EXPECT_EQ(window->target_action(0)->text(), u("目标：NLC"));

    // 删除, after the question: the section and the password go.
    runtime().queue_answer(ui::kAnswerOk);
    QTest::mouseClick(dialog->remove_button(), Qt::LeftButton);
    EXPECT_EQ(last_message(), u("确定删除目标“NLC”吗？"));
    EXPECT_EQ(dialog->target_list()->count(), 0);
    EXPECT_TRUE(handlers->target_book()->targets().empty());
    EXPECT_EQ(settings_bytes().find("[目标："_gbk), Text::npos);
    EXPECT_TRUE(vault_reads(vault_key("NLC"), signin::VaultStatus::NotFound));
    EXPECT_EQ(window->target_action(0), nullptr);
}

TEST_F(TargetsWindowTest, TestConnectionSaysTheCountOrTheFailureWithoutHoldingTheWindow)
{
    ZebraServer zebra(ZebraRecords{.marc21_records = {kPlain + kDecoy + kWanted}});
    ZtestServer ztest;
    open();
    TargetDialog *dialog = open_target_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field("test_isbn")->text(), QString::fromLatin1(TargetDialog::kSampleIsbn));

    // The fields are tested as they stand, before they are saved.
    fill_server(*dialog, zebra.port());
    fill(*dialog, {{"test_isbn", QString::fromLatin1(kSeveralIsbn)}});
    EXPECT_EQ(test_result_after_click(*dialog), u("连接成功：找到2条记录"));
    fill(*dialog, {{"test_isbn", QStringLiteral("9787111000037")}});
    EXPECT_EQ(test_result_after_click(*dialog), u("连接成功：找到0条记录"));
    EXPECT_TRUE(handlers->target_book()->targets().empty());

    // The target's own diagnostic: a database it does not have.
    fill_server(*dialog, ztest.port(), QString::fromLatin1(ZtestServer::unavailable_database));
    const QString diagnostic = test_result_after_click(*dialog);
    EXPECT_TRUE(diagnostic.startsWith(u("连接失败："))) << diagnostic.toStdString();
    EXPECT_TRUE(diagnostic.contains(QString::number(ZtestServer::unavailable_diagnostic)) ||
                diagnostic.contains(QString::fromLatin1(ZtestServer::unavailable_database)))
        << diagnostic.toStdString();

    // A server that answers after the time-out: the click returns at once, the window goes on
    // handling its events, and the test ends with the time-out.
    fill_server(*dialog, ztest.port(),
                QString::fromStdString(ZtestServer::delaying_database(std::chrono::milliseconds(4000))));
    fill(*dialog, {{"timeout", QStringLiteral("1")}});
    bool event_handled = false;
    QTest::mouseClick(dialog->test_button(), Qt::LeftButton);
    EXPECT_EQ(dialog->test_result(), u("正在测试，最多等待1秒…"));
    EXPECT_FALSE(dialog->test_button()->isEnabled());
    QTimer::singleShot(0, window, [&] { event_handled = true; });
    window->menu_action(MenuCommand::CheckAll)->trigger(); // the window still takes commands
    EXPECT_TRUE(wait_for([&] { return event_handled; }));
    EXPECT_TRUE(dialog->test_running() || !dialog->test_button()->isEnabled());
    ASSERT_TRUE(wait_for([&] { return dialog->test_button()->isEnabled(); }, 20000));
    EXPECT_TRUE(dialog->test_result().startsWith(u("连接失败："))) << dialog->test_result().toStdString();

    // A stopped server: the connection is refused.
    zebra.stop();
    fill_server(*dialog, zebra.port());
    const QString refused = test_result_after_click(*dialog);
    EXPECT_TRUE(refused.startsWith(u("连接失败："))) << refused.toStdString();
    EXPECT_GT(refused.size(), u("连接失败：").size());

    // An ISBN that is none is refused before anything is asked.
    fill(*dialog, {{"test_isbn", QStringLiteral("12345")}});
    QTest::mouseClick(dialog->test_button(), Qt::LeftButton);
    EXPECT_EQ(last_message(), u("测试用的ISBN不对：请填写一个10位或13位的ISBN"));
}

TEST_F(TargetsWindowTest, QueryAllInAChosenTargetGivesTheServersRecordsAndTheRecordViewNamesIt)
{
    ZebraServer zebra(ZebraRecords{.marc21_records = {kPlain + kByIsbn10 + kDecoy + kWanted}});
    open();
    add_zebra_target(zebra);
    const std::vector<std::string> lines = {"978-7-111-00001-3", "7111000021", "9787111000037", kSeveralIsbn};
    import_lines(lines);

    choose_target(0);
    EXPECT_TRUE(window->target_action(0)->isChecked());
    EXPECT_EQ(window->catalogue_group_caption(), u("目标：测试库"));
    for (int catalogue = 1; catalogue <= 4; ++catalogue) {
        EXPECT_FALSE(window->catalogue_button(catalogue)->isChecked()) << catalogue;
    }

    QTest::mouseClick(button("按钮_开始采集"), Qt::LeftButton);
    wait_runs_done();
    EXPECT_EQ(column_texts(column::kIsbn), std::vector<Text>(lines.begin(), lines.end())); // asked, not rewritten
    EXPECT_EQ(column_texts(column::kResult), (std::vector<Text>{"命中"_gbk, "命中"_gbk, "未命中"_gbk, "命中"_gbk}));
    EXPECT_EQ(column_texts(column::kMarc), (std::vector<Text>{kPlain, kByIsbn10, "", kWanted}));
    EXPECT_EQ(list->cell(3, column::kTitle), "The book asked for");
    EXPECT_EQ(column_texts(column::kFailure), std::vector<Text>(4));

    window->menu_action(MenuCommand::CheckHits)->trigger();
    const std::filesystem::path marc = folder / "marc.iso";
    runtime().queue_file_name(QString::fromStdString(marc.string()));
    window->menu_action(MenuCommand::ExportMarc)->trigger();
    ASSERT_TRUE(wait_for([this] { return last_message() == u("导出成功!"); }));
    EXPECT_EQ(read_file_bytes(marc), kPlain + "\r\n" + kByIsbn10 + "\r\n" + kWanted + "\r\n");

    // The record view names the target, and which of its two records the row took.
    list->set_current_row(3);
    window->menu_action(MenuCommand::ViewRecord)->trigger();
    ASSERT_NE(handlers->record_view(), nullptr);
    const QString several = handlers->record_view()->source_text();
    EXPECT_TRUE(QRegularExpression(u("^来自目标：测试库，共2条，取第[12]条$")).match(several).hasMatch())
        << several.toStdString();
    ASSERT_TRUE(handlers->record_view()->step(-1));
    EXPECT_EQ(handlers->record_view()->source_text(), QString()); // a miss: no record, no source
    list->set_current_row(0);
    handlers->record_view()->show_current_row();
    EXPECT_EQ(handlers->record_view()->source_text(), u("来自目标：测试库"));

    // A catalogue button makes the catalogue the source again, as it was.
    QTest::mouseClick(window->catalogue_button(2), Qt::LeftButton);
    EXPECT_TRUE(window->catalogue_button(2)->isChecked());
    EXPECT_FALSE(engine().source().is_target());
    EXPECT_EQ(engine().catalogue(), DatabaseKind::Calis);
    EXPECT_EQ(window->catalogue_group_caption(), u("采访库"));
    EXPECT_FALSE(window->target_action(0)->isChecked());
    EXPECT_FALSE(handlers->chosen_target().has_value());
}

TEST_F(TargetsWindowTest, ChainedRunAsksTheTargetForTheCataloguesMissesOnly)
{
    const service::DemoData &demo = service::demo_data();
    const std::string in_service = demo.in_first.at(0);
    const std::string in_target = demo.in_none.at(0);
    const std::string nowhere = demo.in_none.at(1);
    const std::string target_copy = marc21("target-copy", in_service, "Never taken: the service had it");
    const std::string target_only = marc21("target-only", in_target, "Only the target has it");
    ZebraServer zebra(ZebraRecords{.marc21_records = {target_copy + target_only}});
    open();
    // With a user: the run starts once the secret store has given the password.
    add_zebra_target(zebra, QStringLiteral("reader"));
    ASSERT_TRUE(vault_reads(vault_key(kTargetName), signin::VaultStatus::Done, "pass"));
    import_lines({in_service, in_target, nowhere});

    window->menu_action(MenuCommand::ChainRun)->trigger();
    ChainDialog *chain = handlers->chain_dialog();
    ASSERT_NE(chain, nullptr);
    QListWidget *sources = chain->source_list();
    ASSERT_EQ(sources->count(), 5);
    EXPECT_EQ(sources->item(4)->text(), u("目标：测试库"));
    // 采访库, then the target: the other catalogues unchecked, the target checked and moved up.
    for (int row = 1; row <= 3; ++row) {
        sources->item(row)->setCheckState(Qt::Unchecked);
    }
    sources->item(4)->setCheckState(Qt::Checked);
    sources->setCurrentRow(4);
    for (int step = 0; step < 3; ++step) {
        QTest::mouseClick(chain->up_button(), Qt::LeftButton);
    }
    EXPECT_EQ(sources->item(1)->text(), u("目标：测试库"));
    QTest::mouseClick(chain->start_button(), Qt::LeftButton);

    // The run goes as a marking run: the commands on checked rows wait for its end.
    EXPECT_FALSE(window->menu_action(MenuCommand::ChainRun)->isEnabled());
    wait_runs_done();
    ASSERT_TRUE(wait_for([this] { return window->menu_action(MenuCommand::ChainRun)->isEnabled(); }));
    EXPECT_EQ(column_texts(column::kResult), (std::vector<Text>{"命中"_gbk, "命中"_gbk, "未命中"_gbk}));
    EXPECT_EQ(column_texts(column::kMarc),
              (std::vector<Text>{service::demo_record(1, *service::demo_book(in_service)), target_only, ""}));
    // Its last step asked the target, and the window says so.
    EXPECT_EQ(window->catalogue_group_caption(), u("目标：测试库"));
    EXPECT_EQ(signin::SettingsFile(fixture->options.settings_path).read("一键查询"_gbk, "来源顺序"_gbk),
              "1,目标：测试库"_gbk);

    // The dialog opens on the order kept.
    window->menu_action(MenuCommand::ChainRun)->trigger();
    ASSERT_NE(handlers->chain_dialog(), nullptr);
    QListWidget *again = handlers->chain_dialog()->source_list();
    EXPECT_EQ(again->item(0)->text(), u("采访库"));
    EXPECT_EQ(again->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(again->item(1)->text(), u("目标：测试库"));
    EXPECT_EQ(again->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(again->item(2)->checkState(), Qt::Unchecked);
    handlers->chain_dialog()->reject();
}

} // namespace
} // namespace lorvane::app
