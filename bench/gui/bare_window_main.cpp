// The baseline of the cold-start figure: the least a Qt program shows, a frameless window of the
// login window's size with three controls, and the same first-paint note as the client.
#include "ui/first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(330, 186);
    auto *label = new QLabel(QStringLiteral("Account"), &window);
    label->setGeometry(19, 27, 93, 24);
    auto *field = new QLineEdit(&window);
    field->setGeometry(114, 25, 176, 24);
    auto *button = new QPushButton(QStringLiteral("Sign in"), &window);
    button->setGeometry(104, 147, 128, 27);
    lorvane::ui::note_first_paint(window);
    window.show();
    return QApplication::exec();
}
