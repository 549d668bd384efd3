// The rows' header of TStringGrid. It is never shown; the view takes each row's place and height
// from it. It follows row insertions and removals at the cost of the rows that change, where
// QHeaderView walks every row of the table to keep its record of hidden rows.
#pragma once

#include <QHeaderView>

class TGridRowHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TGridRowHeader(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

private:
    void FollowRowCount();
};
