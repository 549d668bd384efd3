// What a screen reader is told of the main window: a role and a name for every control, asked of
// Qt's accessibility directly. The offscreen platform has no accessibility bridge and sends no
// events; the desktop test hears those, and reads the same tree, through AT-SPI.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "tests/ui/FormDriver.h"

namespace {

class AccessibilityTest : public ::testing::Test, protected TFormDriver {
protected:
    void SetUp() override { ASSERT_TRUE(Show()); }

    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(AccessibilityTest, EveryControlHasARoleAndAName) {
    const struct {
        int line;
        QObject* object;
        QAccessible::Role role;
        QString name;
    } cases[] = {
        {__LINE__, &form, QAccessible::Window, QStringLiteral("Каталог принтеров")},
        {__LINE__, form.StringGrid1, QAccessible::Table, QStringLiteral("Принтеры")},
        {__LINE__, form.Panel1, QAccessible::Grouping, QString()},
        {__LINE__, form.Edit1, QAccessible::EditableText, QStringLiteral("тип:")},
        {__LINE__, form.Edit2, QAccessible::EditableText, QStringLiteral("цена:")},
        {__LINE__, form.Label2, QAccessible::StaticText, QStringLiteral("тип:")},
        {__LINE__, form.Label5, QAccessible::StaticText, QString()},
        {__LINE__, form.Button3, QAccessible::Button, QStringLiteral("Найти")},
        {__LINE__, form.Button1, QAccessible::Button, QStringLiteral("Добавить строку")},
        {__LINE__, form.Button2, QAccessible::Button, QStringLiteral("Удалить строку")},
        {__LINE__, form.Button4, QAccessible::Button, QStringLiteral("Заполнить таблицу")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QAccessibleInterface* iface = Of(c.object);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
    }
    // Each field is labelled by its caption.
    for (const auto& [edit, label] :
         {std::pair<QObject*, QObject*>{form.Edit1, form.Label2}, {form.Edit2, form.Label3}}) {
        const auto relations = Of(edit)->relations(QAccessible::Label);
        ASSERT_EQ(relations.size(), 1);
        EXPECT_EQ(relations[0].first->object(), label);
    }
}

TEST_F(AccessibilityTest, TheCellEditorIsNamedAfterItsColumn) {
    Click(form.Button4);
    for (const auto& [col, name] :
         {std::pair{0, QStringLiteral("наименование")}, {4, QStringLiteral("цена")}}) {
        SCOPED_TRACE(col);
        ClickCell(1, col);
        Press(Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->parentWidget(), form.StringGrid1->viewport());
        EXPECT_EQ(Of(editor)->role(), QAccessible::EditableText);
        EXPECT_EQ(Of(editor)->text(QAccessible::Name), name);
        Press(Qt::Key_Return);
    }
}

TEST_F(AccessibilityTest, TheResultListIsReadWholeAndLineByLine) {
    Click(form.Button4);
    form.Edit1->setText(QStringLiteral("Лазерный"));
    form.Edit2->setText(QStringLiteral("6000"));
    Click(form.Button3);
    ASSERT_EQ(form.Label5->text(), SampleEntries({kHpRow, kRicohRow}));
    // Read with line feeds, at which speech pauses; drawn by its carriage returns.
    QString lines = form.Label5->text();
    lines.replace(u'\r', u'\n');
    EXPECT_EQ(Of(form.Label5)->text(QAccessible::Name), lines);

    // Its text interface gives the same text, line by line, where each line is drawn: the
    // entry's second line starts one line lower, indented, as flat review reads it.
    QAccessibleTextInterface* text = Of(form.Label5)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), lines.size());
    EXPECT_EQ(text->text(0, text->characterCount()), lines);
    int start = -1;
    int end = -1;
    const int second = static_cast<int>(lines.indexOf(u'\n')) + 1;
    EXPECT_EQ(text->textAtOffset(second + 4, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("    HP, 18 стр/мин, 5599 руб\n"));
    EXPECT_EQ(start, second);
    const QRect first = text->characterRect(0);
    const QRect indented = text->characterRect(second + 4);
    EXPECT_EQ(first.topLeft(), form.Label5->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(indented.top(), first.bottom() + 1);
    EXPECT_GT(indented.left(), first.left());
    EXPECT_FALSE(text->characterRect(-1).isValid());
    EXPECT_FALSE(text->characterRect(text->characterCount()).isValid());
}

}  // namespace
