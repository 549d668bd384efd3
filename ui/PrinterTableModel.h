// Holds the printer table and shows it to Qt's item views without copying it: table row 0 is the
// horizontal header, table row r is model row r - 1. Every change of the table, whoever makes
// it, arrives here as an observer call and leaves as the matching model signal.
#pragma once

#include <QAbstractTableModel>

#include "catalog/PrinterTable.h"

class TPrinterTableModel : public QAbstractTableModel, private TTableObserver {
    Q_OBJECT

public:
    explicit TPrinterTableModel(QObject* parent = nullptr);

    // The table, as the catalogue's operations change it; it lives as long as the model.
    TPrinterTable& Table() { return table_; }
    const TPrinterTable& Table() const { return table_; }
    // The table's row of a model row, and the model's row of a table row (-1 for the header).
    int TableRow(int modelRow) const { return modelRow + table_.FixedRows(); }
    int ModelRow(int tableRow) const { return tableRow - table_.FixedRows(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A column's header text, and as its size hint the column's cell with its grid line: the
    // table's width and row height, one line more each. A change of a column's width comes as
    // headerDataChanged.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void RowCountAboutToChange(int oldCount, int newCount) noexcept override;
    void RowCountChanged(int oldCount, int newCount) noexcept override;
    void RowsAboutToBeInserted(int row, int count) noexcept override;
    void RowsInserted(int row, int count) noexcept override;
    void RowsAboutToBeRemoved(int row, int count) noexcept override;
    void RowsRemoved(int row, int count) noexcept override;
    void CellChanged(int col, int row) noexcept override;
    void CellsChanged(const TCellRange& cells) noexcept override;
    void ColWidthChanged(int col) noexcept override;

    // A valid index of this model that still lies within the table.
    bool IsCell(const QModelIndex& index) const;

    enum class TPendingChange { None, Insert, Remove };

    TPrinterTable table_;
    TPendingChange pending_ = TPendingChange::None;
};
