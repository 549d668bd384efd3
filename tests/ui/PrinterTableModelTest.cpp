// The printer table's model against Qt's contract for item models, and the signals by which its
// views follow every change of the table.
#include "ui/PrinterTableModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSize>
#include <string>
#include <vector>

#include "tests/support/SamplePrinters.h"
#include "tests/ui/ModelWarnings.h"

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

TEST(PrinterTableModel, PassesTheModelTesterThroughEveryTableOperation) {
    TModelWarnings warnings;
    TPrinterTableModel model;
    TPrinterTable& table = model.Table();
    QAbstractItemModelTester tester(&model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    SetUpTable(table);
    FillTable(table);
    for (int i = 0; i < 3; ++i) AddRow(table);
    DeleteRow(table);
    table.SetCell(kTypeCol, 40, "beyond the rows");
    table.SetRowCount(50);
    table.SetRowCount(2);
    DeleteRow(table);
    table.SetRowCount(1);
    table.SetRowCount(4);
    table.SetColWidth(kSpeedCol, 10);
    EXPECT_TRUE(model.setData(model.index(1, kPriceCol), QStringLiteral("5599")));

    EXPECT_EQ(warnings.Joined(), "");
}

TEST(PrinterTableModel, ReadsTheTableInPlaceWithRowZeroAsHeader) {
    TPrinterTableModel model;
    TPrinterTable& table = model.Table();
    SetUpTable(table);
    FillTable(table);

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
    EXPECT_EQ(Utf8(model.headerData(kSpeedCol, Qt::Horizontal).toString()), kHeaders[kSpeedCol]);
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.headerData(6, Qt::Horizontal).isValid());
    // A column's section: its cell and its grid line.
    EXPECT_EQ(model.headerData(kSpeedCol, Qt::Horizontal, Qt::SizeHintRole).toSize(),
              QSize(kWidths[kSpeedCol] + 1, 24 + 1));
    EXPECT_FALSE(model.headerData(kSpeedCol, Qt::Horizontal, Qt::DecorationRole).isValid());
    EXPECT_EQ(Utf8(model.index(0, kNameCol).data().toString()), "Принтер HP LaserJet Pro P1102S");
    EXPECT_EQ(Utf8(model.index(1, kPriceCol).data(Qt::EditRole).toString()), "2999");
    EXPECT_FALSE(model.index(2, 0).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());

    // No copy: a change of the table reads back at once.
    table.SetCell(kMakerCol, kRicohRow, "Ricoh");
    EXPECT_EQ(Utf8(model.index(1, kMakerCol).data().toString()), "Ricoh");

    const Qt::ItemFlags flags = model.flags(model.index(0, 0));
    EXPECT_TRUE(flags & Qt::ItemIsEditable);
    EXPECT_TRUE(flags & Qt::ItemIsSelectable);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
}

TEST(PrinterTableModel, ShowsTextsExactlyAndInvalidUtf8AsReplacementCharacters) {
    TPrinterTableModel model;
    TPrinterTable& table = model.Table();
    struct TCase {
        int line;
        std::string stored;
        QString shown;
    } const cases[] = {
        {__LINE__, "<img src=\"/some/file\">", QStringLiteral("<img src=\"/some/file\">")},
        {__LINE__, "AT&T", QStringLiteral("AT&T")},
        {__LINE__, "Лазерный", QStringLiteral("Лазерный")},
        {__LINE__,
         "a\xff"
         "b",
         QStringLiteral("a\uFFFDb")},
        {__LINE__, std::string("nul\0inside", 10), QString::fromUtf8("nul\0inside", 10)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        table.SetCell(kNameCol, 1, c.stored);
        EXPECT_EQ(model.index(0, 0).data().toString(), c.shown);
    }
}

TEST(PrinterTableModel, WritesEditsThroughToTheTable) {
    TPrinterTableModel model;
    TPrinterTable& table = model.Table();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setData(model.index(1, kTypeCol), QStringLiteral("Струйный")));
    EXPECT_EQ(table.Cell(kTypeCol, 2), "Струйный");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(1, kTypeCol));

    EXPECT_FALSE(model.setData(model.index(1, kTypeCol), QStringLiteral("x"), Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), QStringLiteral("x")));
    EXPECT_EQ(table.Cell(kTypeCol, 2), "Струйный");
}

// Records what the model tells its views, one text per signal in the order they come: rows
// inserted and removed, cells and headers changed, and a reset or a new layout.
class TModelRecorder {
public:
    explicit TModelRecorder(TPrinterTableModel& model) {
        const auto rows = [this](const char* what) {
            return [this, what](const QModelIndex&, int first, int last) {
                events.push_back(what + Range(first, last));
            };
        };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_, rows("inserted "));
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_, rows("removed "));
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
                         [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                             events.push_back("data " + Cell(topLeft) + " to " + Cell(bottomRight));
                         });
        QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &context_,
                         [this](Qt::Orientation orientation, int first, int last) {
                             events.push_back((orientation == Qt::Horizontal ? "column header "
                                                                             : "row header ") +
                                              Range(first, last));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_,
                         [this] { events.emplace_back("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context_,
                         [this] { events.emplace_back("layout"); });
    }

    std::vector<std::string> events;

private:
    static std::string Range(int first, int last) {
        return std::to_string(first) + ".." + std::to_string(last);
    }
    static std::string Cell(const QModelIndex& index) {
        return std::to_string(index.row()) + "," + std::to_string(index.column());
    }

    QObject context_;
};

// Each table change must come out as the one Qt signal that describes it, with model rows one
// below table rows.
TEST(PrinterTableModel, TurnsTableChangesIntoModelSignals) {
    using TEvents = std::vector<std::string>;
    struct TCase {
        int line;
        void (*change)(TPrinterTable&);
        TEvents expected;
    } const cases[] = {
        {__LINE__, [](TPrinterTable& t) { AddRow(t); }, {"inserted 2..2"}},
        {__LINE__, [](TPrinterTable& t) { t.SetRowCount(1000); }, {"inserted 2..998"}},
        {__LINE__, [](TPrinterTable& t) { DeleteRow(t); }, {"removed 1..1"}},
        {__LINE__, [](TPrinterTable& t) { t.SetRowCount(1); }, {"removed 0..1"}},
        {__LINE__, [](TPrinterTable& t) { t.SetCell(kPriceCol, 2, "1"); }, {"data 1,4 to 1,4"}},
        {__LINE__,
         [](TPrinterTable& t) { t.SetCell(kQuantityCol, 0, "количество"); },
         {"column header 5..5"}},
        {__LINE__, [](TPrinterTable& t) { t.SetCell(kQuantityCol, 3, "hidden"); }, {}},
        {__LINE__, [](TPrinterTable& t) { t.SetRowCount(3); }, {}},
        {__LINE__, [](TPrinterTable& t) { t.SetColWidth(kMakerCol, 85); }, {"column header 1..1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.line);
        TPrinterTableModel model;
        TPrinterTable& table = model.Table();
        TModelRecorder recorder(model);
        c.change(table);
        EXPECT_EQ(recorder.events, c.expected);
    }
}

}  // namespace
