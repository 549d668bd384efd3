#include "ui/GridRowHeader.h"

#include <algorithm>

#include "ui/GridHeader.h"

TGridRowHeader::TGridRowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    MakeFixedHeader(*this);
}

void TGridRowHeader::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    if (QAbstractItemModel* old = this->model()) {
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &TGridRowHeader::FollowRowCount);
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &TGridRowHeader::FollowRowCount);
    }
    // Connected ahead of QHeaderView's own handlers, so that ours take their place in the order
    // in which the model's receivers hear of a change.
    if (model) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &TGridRowHeader::FollowRowCount);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TGridRowHeader::FollowRowCount);
    }
    QHeaderView::setModel(model);
    if (model) {
        // QHeaderView connects these by name; its removal handler is private.
        disconnect(model, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                   SLOT(sectionsInserted(QModelIndex, int, int)));
        disconnect(model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                   SLOT(_q_sectionsRemoved(QModelIndex, int, int)));
    }
}

// Rows only come and go at the end of the table, and none is hidden or moved, so bringing the
// number of sections up to date is all that an insertion or a removal asks. The two-argument
// initializeSections does it for the changed sections alone; the one without arguments walks
// every row after a removal.
void TGridRowHeader::FollowRowCount() {
    const int rows = model()->rowCount(rootIndex());
    const int sections = count();
    if (rows == sections) return;
    if (rows <= 0) {
        initializeSections();
        return;
    }
    initializeSections(std::min(sections, rows - 1), rows - 1);
}
