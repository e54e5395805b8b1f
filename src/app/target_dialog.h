#pragma once
// TargetDialog: "目标管理", the library catalogue targets. The list of targets on the left, the
// fields of the chosen one on the right; 添加 adds the fields as a new target, 修改 replaces the
// chosen one, 删除 removes it (after a question). "测试连接" asks the target as the fields
// describe it (saved or not) for a known ISBN, on a thread of its own within the target's
// time-out, and says how many records it found or the target's own failure. Bad fields get a
// message box and change nothing.
#include "targets/target.h"
#include "text/text.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lorvane::ui {
class TaskQueue;
class UiRuntime;
} // namespace lorvane::ui

namespace lorvane::app {

class TargetBook;
struct TargetForm;

class TargetDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TargetDialog)

public:
    TargetDialog(TargetBook &book, ui::UiRuntime &runtime, QWidget *parent = nullptr);
    ~TargetDialog() override; // a running test is cancelled and its thread joined

    // The ISBN "测试连接" asks for until the user types another.
    static constexpr const char *kSampleIsbn = "9787020024759";

    QListWidget *target_list() const { return list_; }
    // A field by its object name: name, host, port, database, isbn_index, user, password,
    // timeout, connections, pause, test_isbn.
    QLineEdit *field(const char *object_name) const;
    QComboBox *protocol_box() const { return protocol_; }
    QComboBox *syntax_box() const { return syntax_; }
    QComboBox *record_encoding_box() const { return record_encoding_; }
    QComboBox *query_encoding_box() const { return query_encoding_; }
    QCheckBox *https_box() const { return https_; }
    QPushButton *add_button() const { return add_; }
    QPushButton *change_button() const { return change_; }
    QPushButton *remove_button() const { return remove_; }
    QPushButton *test_button() const { return test_; }
    QString test_result() const; // what the last test said
    bool test_running() const;

    // Shows the target of the list's row in the fields (its password as the store answers).
    void show_target(int row);

private:
    void build_fields();
    void build_buttons();
    void fill_list(const Text &select);
    void on_protocol_changed();
    TargetForm form() const;
    void set_form(const TargetForm &form);
    // The fields as a target, or nothing after the message box said why. `replacing`: the name
    // of the target the fields replace (it may keep its name).
    std::optional<targets::Target> checked_target(std::string_view replacing);
    void add_target();
    void change_target();
    // Adds the fields as a target (old_name empty) or puts them in place of old_name.
    void save_target(const Text &old_name);
    void remove_target();
    void test_target();
    void show_test_result(const Text &text);
    void refuse(std::string_view problem);
    Text chosen_name() const;

    TargetBook &book_;
    ui::UiRuntime &runtime_;
    std::unique_ptr<ui::TaskQueue> tests_;
    int password_reads_ = 0; // a later choice makes an earlier password read stale
    QListWidget *list_ = nullptr;
    QComboBox *protocol_ = nullptr;
    QComboBox *syntax_ = nullptr;
    QComboBox *record_encoding_ = nullptr;
    QComboBox *query_encoding_ = nullptr;
    QCheckBox *https_ = nullptr;
    QPushButton *add_ = nullptr;
    QPushButton *change_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *test_ = nullptr;
    QLabel *test_result_ = nullptr;
};

} // namespace lorvane::app
