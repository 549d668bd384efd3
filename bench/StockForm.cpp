// The main window's form built directly from stock Qt widgets, the yardstick for the program's
// start-up: a table, the panel's captions, fields and button and the three buttons under the
// table, at the same places, with the same title, fonts and window icon, but no catalogue. What
// any form must do to show the same window, it does as a stock Qt program does it: the icon is
// the application's, and the labels are as large as their texts (QLabel::adjustSize).
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTableWidget>
#include <QWidget>

#include "ui/WindowIcon.h"

namespace {

template <typename T>
T* Placed(T* widget, const QRect& place) {
    widget->setGeometry(place);
    return widget;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setWindowIcon(WindowIcon());
    QWidget form;
    form.setWindowTitle(QStringLiteral("Каталог принтеров"));
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    form.setFont(font);

    auto* table = Placed(new QTableWidget(3, 6, &form), QRect(0, 0, 521, 257));
    table->setHorizontalHeaderLabels({QStringLiteral("наименование"),
                                      QStringLiteral("производитель"), QStringLiteral("тип"),
                                      QStringLiteral("скорость печати, стр/мин"),
                                      QStringLiteral("цена"), QStringLiteral("количество")});
    auto* panel = Placed(new QWidget(&form), QRect(520, 0, 225, 305));
    // The two captions of the panel are bold, as in the form.
    QFont bold = font;
    bold.setBold(true);
    Placed(new QLabel(QStringLiteral("Задайте парамметры:"), panel), QRect(8, 8, 133, 13))
        ->setFont(bold);
    Placed(new QLabel(QStringLiteral("тип:"), panel), QRect(8, 24, 20, 13));
    Placed(new QLabel(QStringLiteral("цена:"), panel), QRect(96, 24, 27, 13));
    Placed(new QLabel(QStringLiteral("Список по заданным парамметрам:"), panel),
           QRect(8, 104, 216, 13))
        ->setFont(bold);
    Placed(new QLabel(panel), QRect(8, 128, 209, 169));
    Placed(new QLineEdit(panel), QRect(8, 40, 73, 21));
    Placed(new QLineEdit(panel), QRect(96, 40, 73, 21));
    Placed(new QPushButton(QStringLiteral("Найти"), panel), QRect(96, 64, 73, 25));
    Placed(new QPushButton(QStringLiteral("Добавить строку"), &form), QRect(280, 264, 113, 33));
    Placed(new QPushButton(QStringLiteral("Удалить строку"), &form), QRect(400, 264, 113, 33));
    Placed(new QPushButton(QStringLiteral("Заполнить таблицу"), &form), QRect(8, 264, 121, 33));

    for (QLabel* label : panel->findChildren<QLabel*>()) label->adjustSize();

    form.setGeometry(192, 125, 745, 344);
    form.show();
    return QApplication::exec();
}
