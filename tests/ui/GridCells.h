// The grid's cells as the tests name them: by table row, the header being row 0, and column.
#pragma once

#include <QAbstractItemModel>
#include <QPoint>
#include <QTableView>
#include <utility>

// The model has no header row: table row r is model row r - 1.
inline QModelIndex CellIndex(const QTableView& grid, int row, int col) {
    return grid.model()->index(row - 1, col);
}

inline QPoint CellCentre(const QTableView& grid, int row, int col) {
    return grid.visualRect(CellIndex(grid, row, col)).center();
}

// Table row and column of the grid's current cell.
inline std::pair<int, int> CurrentCell(const QTableView& grid) {
    const QModelIndex index = grid.currentIndex();
    return {index.row() + 1, index.column()};
}
