// The texts that a screen reader is told of changes away from the focus, and that none of it is
// made while no screen reader listens. The offscreen platform has no accessibility bridge, so
// what Orca hears of them is the desktop test's (tests/desktop/orca_test.py).
#include <gtest/gtest.h>

#include <QAccessible>

#include <string>
#include <vector>

#include "catalog/PrinterSearch.h"
#include "tests/ui/FormDriver.h"
#include "ui/Announcer.h"
#include "ui/TableHistory.h"

namespace {

// What is told of a search for type "t" over `rows`, rows 1 on, with no maximum to speak of.
QString SpokenSearch(const std::vector<std::vector<std::string>>& rows) {
    TPrinterTable table;
    table.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int col = 0; col < kPrinterColumnCount; ++col) {
            table.SetCell(col, static_cast<int>(i) + 1, rows[i][static_cast<std::size_t>(col)]);
        }
    }
    const TSearchResult result = SearchPrinters(table, "t", "2147483647");
    return TAnnouncer::SearchResult(PrinterArray, result.found);
}

TEST(AnnouncerText, ASearchResultIsItsCountAndTheFirstTwoEntries) {
    const std::string ya300 = QString(300, u'Я').toStdString();
    const std::string hp = "Принтер HP LaserJet Pro P1102S";
    const std::string ricoh = "Принтер RICOH SP 100";
    const struct {
        int line;
        std::vector<std::vector<std::string>> rows;
        QString spoken;
    } cases[] = {
        {__LINE__, {{"a", "b", "other", "1", "1", "1"}}, QStringLiteral("Ничего не найдено")},
        {__LINE__,
         {{"a", "b", "other", "1", "1", "1"},
          {"a", "b", "t", "1", "1", "0"},  // none in stock
          {"a", "b", "other", "1", "1", "1"},
          {"Принтер A", "HP", "t", "18", "5599", "1"}},
         QStringLiteral("Найдено: 1. 4) Принтер A, HP, 18 стр/мин, 5599 руб.")},
        {__LINE__,
         {{hp, "HP", "t", "18", "5599", "3"}, {ricoh, "RICOH", "t", "13", "2999", "1"}},
         QStringLiteral("Найдено: 2. 1) Принтер HP LaserJet Pro P1102S, HP, 18 стр/мин, 5599 "
                        "руб. 2) Принтер RICOH SP 100, RICOH, 13 стр/мин, 2999 руб.")},
        {__LINE__,
         {{hp, "HP", "t", "18", "5599", "3"},
          {ricoh, "RICOH", "t", "13", "2999", "1"},
          {hp, "HP", "t", "18", "5599", "3"},
          {ricoh, "RICOH", "t", "13", "2999", "1"}},
         QStringLiteral("Найдено: 4. 1) Принтер HP LaserJet Pro P1102S, HP, 18 стр/мин, 5599 "
                        "руб. 2) Принтер RICOH SP 100, RICOH, 13 стр/мин, 2999 руб. И ещё 2.")},
        // Texts with line breaks, or ending in one, are one printer each, said on one line.
        {__LINE__,
         {{"A\r", "B", "t", "1", "2", "3"}, {"C\r\r", "D\n", "t", "1", "2", "3"}},
         QStringLiteral("Найдено: 2. 1) A, B, 1 стр/мин, 2 руб. 2) C, D, 1 стр/мин, 2 руб.")},
        // An empty maker leaves no stray comma.
        {__LINE__,
         {{"A", "", "t", "1", "2", "3"}},
         QStringLiteral("Найдено: 1. 1) A, 1 стр/мин, 2 руб.")},
        // A book in a cell is cut short.
        {__LINE__,
         {{"x", "y", "u", "1", "1", "1"}, {ya300, "", "t", "1", "2", "3"}},
         QStringLiteral("Найдено: 1. 2) ") + QString(197, u'Я') + QStringLiteral("….")},
        // The cut falls before a character beyond the BMP, not between its two halves.
        {__LINE__,
         {{"x", "y", "u", "1", "1", "1"},
          {QString(QString(196, u'Я') + QStringLiteral("😀")).toStdString() + ya300, "", "t", "1",
           "2", "3"}},
         QStringLiteral("Найдено: 1. 2) ") + QString(196, u'Я') + QStringLiteral("….")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SpokenSearch(c.rows), c.spoken);
    }
}

TEST(AnnouncerText, ClipboardKeysCountWholeRowsAsRowsAndElseCells) {
    const struct {
        int line;
        TCellRange cells;
        QString spoken;
    } cases[] = {
        {__LINE__, {kMakerCol, 1, kTypeCol, 2}, QStringLiteral("Вставлено ячеек: 4")},
        {__LINE__, {kNameCol, 3, kNameCol, 3}, QStringLiteral("Вставлено ячеек: 1")},
        {__LINE__, {kNameCol, 1, kQuantityCol, 2}, QStringLiteral("Вставлено строк: 2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TAnnouncer::CellsDone(QStringLiteral("Вставлено"), c.cells, kPrinterColumnCount),
                  c.spoken);
    }
    EXPECT_EQ(TAnnouncer::FailedCell(2, QStringLiteral("количество")),
              QStringLiteral("Ошибка в строке 2, столбец «количество»"));
}

TEST(AnnouncerText, StepsUndoneAndRedoneAreNamed) {
    const TCellRange sixCells{kMakerCol, 1, kSpeedCol, 2};
    EXPECT_EQ(TAnnouncer::Undone(TTableHistory::CellsName(QStringLiteral("вставка"), sixCells,
                                                          kPrinterColumnCount)),
              QStringLiteral("Отменено: вставка ячеек: 6"));
    const TCellRange twoRows{0, 3, kPrinterColumnCount - 1, 4};
    EXPECT_EQ(TAnnouncer::Redone(TTableHistory::CellsName(QStringLiteral("удаление"), twoRows,
                                                          kPrinterColumnCount)),
              QStringLiteral("Повторено: удаление строк: 2"));
}

TEST(AnnouncerQuiet, NothingIsDoneWhileNoScreenReaderListens) {
    ASSERT_FALSE(QAccessible::isActive());
    TFormDriver driver;
    ASSERT_TRUE(driver.Show());
    Click(driver.form.Button4);
    Click(driver.form.Button1);
    Search(driver.form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    driver.form.StringGrid1->setFocus();
    Press(Qt::Key_Right, Qt::ShiftModifier);
    Press(Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const auto* announcer = driver.form.findChild<TAnnouncer*>(QStringLiteral("Announcer"));
    ASSERT_NE(announcer, nullptr);
    EXPECT_TRUE(announcer->Text().isEmpty());
}

// A screen reader walks the notification to its label and back (Orca takes the text it flashes
// on a braille display from there); the label goes with the announcer.
TEST(AnnouncerTree, TheNotificationHoldsItsTextAsItsOneLabel) {
    TFormDriver driver;
    auto* announcer = driver.form.findChild<TAnnouncer*>(QStringLiteral("Announcer"));
    ASSERT_NE(announcer, nullptr);
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(notification, nullptr);
    EXPECT_EQ(notification->role(), QAccessible::Notification);
    EXPECT_TRUE(notification->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(notification->childCount(), 1);
    QAccessibleInterface* label = notification->child(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label, notification->child(0));
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->parent(), notification);
    EXPECT_EQ(notification->indexOfChild(label), 0);
    EXPECT_EQ(label->text(QAccessible::Name), announcer->Text());
    EXPECT_FALSE(label->state().invisible);

    const QAccessible::Id labelId = QAccessible::uniqueId(label);
    delete announcer;
    EXPECT_EQ(QAccessible::accessibleInterface(labelId), nullptr);
}

}  // namespace
