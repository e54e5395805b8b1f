// Qt's Chinese catalogue: the standard dialogs the program opens speak its language.
#include "ui/translations.h"
#include "ui/ui_runtime.h"

#include "qt_application.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace lorvane::ui {
namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The catalogue for one test; deleting the translator takes its texts back out.
class QtTranslations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns the returned translator. Resetting the unique_ptr after each test
        // deletes it, which takes its texts back out of the application.
        translator_.reset(install_qt_translations(*QCoreApplication::instance()));
        ASSERT_NE(translator_, nullptr) << "Qt's Chinese catalogue (qt6-translations-l10n) is missing";
    }
    std::unique_ptr<QTranslator> translator_;
};

struct BoxCase {
    int style;
    std::vector<const char *> buttons; // in the box's order of answers
};

class TranslatedMessageBox : public QtTranslations, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TranslatedMessageBox, ButtonsReadAsOnAChineseSystem)
{
    UiRuntime runtime;
    QStringList seen;
    // Runs inside the box's own loop, before the queued answer clicks.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            for (const int answer : message_box_answers(GetParam().style)) {
                // Turns each answer code of the style into its Qt standard button. Any code other
                // than Ok, Cancel or Yes is taken as No.
                const auto standard = answer == kAnswerOk       ? QMessageBox::Ok
                                      : answer == kAnswerCancel ? QMessageBox::Cancel
                                      : answer == kAnswerYes    ? QMessageBox::Yes
                                                                : QMessageBox::No;
                seen << box->button(standard)->text();
            }
        }
    });
    // The first answer the style offers is queued, so the box closes by itself once its texts have
    // been read.
    runtime.queue_answer(message_box_answers(GetParam().style).front());
    runtime.message_box(u("请确认重新导入ISBN？"), GetParam().style);
    QStringList expected;
    for (const char *text : GetParam().buttons)
        expected << u(text);
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, TranslatedMessageBox,
                         ::testing::Values(BoxCase{kMessageOkCancel, {"确定", "取消"}},
                                           BoxCase{kMessageYesNo, {"是(&Y)", "否(&N)"}},
                                           BoxCase{kMessageYesNoCancel, {"是(&Y)", "否(&N)", "取消"}}));

TEST_F(QtTranslations, TheFileDialogIsChinese)
{
    QFileDialog dialog(nullptr, u("导入ISBN"));
    // The non-native dialog is forced because only Qt's own widgets take their texts from the
    // catalogue and can be found as children.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    QStringList buttons;
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons << button->text();
    // On failure, every label text found is printed joined by " | ", to show what the dialog held
    // instead.
    EXPECT_TRUE(labels.contains(u("查找范围："))) << labels.join(u(" | ")).toStdString();
    EXPECT_TRUE(labels.contains(u("文件名称(&N)："))) << labels.join(u(" | ")).toStdString();
    EXPECT_TRUE(buttons.contains(u("打开(&O)"))) << buttons.join(u(" | ")).toStdString();
}

TEST(QtTranslationsRemoved, EnglishComesBackWhenTheTranslatorGoes)
{
    // The translator is installed and deleted at once, and the button must then show Qt's built-in
    // English text.
    delete install_qt_translations(*QCoreApplication::instance());
    QMessageBox box;
    EXPECT_EQ(box.addButton(QMessageBox::Ok)->text(), u("OK"));
}

} // namespace
} // namespace lorvane::ui
