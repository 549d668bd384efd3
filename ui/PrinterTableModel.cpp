#include "ui/PrinterTableModel.h"

#include <QSize>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ui/Application.h"

// The table goes with the model, so it never outlives its observer.
TPrinterTableModel::TPrinterTableModel(QObject* parent) : QAbstractTableModel(parent) {
    table_.SetObserver(this);
}

bool TPrinterTableModel::IsCell(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && !index.parent().isValid() &&
           index.row() < rowCount() && index.column() < columnCount();
}

int TPrinterTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ModelRow(table_.RowCount());
}

int TPrinterTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.ColCount();
}

// The views call these, and the table the observer's calls below, so whatever they throw stops
// here (see TApplication::Guard); a cell that fails to read shows as empty, and a failed write
// (more text than the table's block of rows holds, say) leaves the cell as it was.
QVariant TPrinterTableModel::data(const QModelIndex& index, int role) const {
    return TApplication::Guard(QVariant(), [&]() -> QVariant {
        if (!IsCell(index)) return {};
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const std::string_view text = table_.Cell(index.column(), TableRow(index.row()));
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    });
}

QVariant TPrinterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return TApplication::Guard(QVariant(), [&]() -> QVariant {
        if (orientation != Qt::Horizontal) return {};
        if (section < 0 || section >= table_.ColCount()) return {};
        switch (role) {
            case Qt::DisplayRole: {
                const std::string_view text = table_.Cell(section, 0);
                return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
            case Qt::SizeHintRole:
                return QSize(table_.ColWidth(section) + table_.GridLineWidth(),
                             table_.DefaultRowHeight() + table_.GridLineWidth());
            default:
                return {};
        }
    });
}

Qt::ItemFlags TPrinterTableModel::flags(const QModelIndex& index) const {
    return TApplication::Guard(Qt::ItemFlags(Qt::NoItemFlags), [&]() -> Qt::ItemFlags {
        if (!IsCell(index)) return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
               Qt::ItemNeverHasChildren;
    });
}

bool TPrinterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    return TApplication::Guard(false, [&] {
        if (role != Qt::EditRole) return false;
        if (!IsCell(index)) return false;
        // The table tells CellChanged, which emits dataChanged.
        table_.SetCell(index.column(), TableRow(index.row()), value.toString().toStdString());
        return true;
    });
}

void TPrinterTableModel::RowCountAboutToChange(int oldCount, int newCount) noexcept {
    TApplication::Guard([&] {
        if (newCount > oldCount) {
            pending_ = TPendingChange::Insert;
            beginInsertRows(QModelIndex(), ModelRow(oldCount), ModelRow(newCount) - 1);
        } else if (newCount < oldCount) {
            pending_ = TPendingChange::Remove;
            beginRemoveRows(QModelIndex(), ModelRow(newCount), ModelRow(oldCount) - 1);
        }
    });
}

void TPrinterTableModel::RowCountChanged(int, int) noexcept {
    TApplication::Guard([&] {
        switch (pending_) {
            case TPendingChange::Insert:
                endInsertRows();
                break;
            case TPendingChange::Remove:
                endRemoveRows();
                break;
            case TPendingChange::None:
                break;
        }
        pending_ = TPendingChange::None;
    });
}

void TPrinterTableModel::RowsAboutToBeInserted(int row, int count) noexcept {
    TApplication::Guard(
        [&] { beginInsertRows(QModelIndex(), ModelRow(row), ModelRow(row) + count - 1); });
}

void TPrinterTableModel::RowsInserted(int, int) noexcept {
    TApplication::Guard([&] { endInsertRows(); });
}

void TPrinterTableModel::RowsAboutToBeRemoved(int row, int count) noexcept {
    TApplication::Guard(
        [&] { beginRemoveRows(QModelIndex(), ModelRow(row), ModelRow(row) + count - 1); });
}

void TPrinterTableModel::RowsRemoved(int, int) noexcept {
    TApplication::Guard([&] { endRemoveRows(); });
}

void TPrinterTableModel::CellChanged(int col, int row) noexcept {
    CellsChanged(TCellRange{col, row, col, row});
}

void TPrinterTableModel::CellsChanged(const TCellRange& cells) noexcept {
    TApplication::Guard([&] {
        if (ModelRow(cells.firstRow) < 0)
            emit headerDataChanged(Qt::Horizontal, cells.firstCol, cells.lastCol);
        const int first = std::max(ModelRow(cells.firstRow), 0);
        const int last = std::min(ModelRow(cells.lastRow), rowCount() - 1);
        if (first > last) return;
        emit dataChanged(index(first, cells.firstCol), index(last, cells.lastCol),
                         {Qt::DisplayRole, Qt::EditRole});
    });
}

void TPrinterTableModel::ColWidthChanged(int col) noexcept {
    TApplication::Guard([&] { emit headerDataChanged(Qt::Horizontal, col, col); });
}
