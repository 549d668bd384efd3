// The fixed header row of TStringGrid: one section per column, painted as a fixed cell with the
// grid's lines. Its sections can't be clicked, moved or resized, so a press on it neither
// selects nor resizes anything.
#pragma once

#include <QHeaderView>

// The grid's headers, of rows and of columns alike: sections of fixed size that can't be
// clicked, moved or resized by the user.
void MakeFixedHeader(QHeaderView& header);

class TGridHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TGridHeader(QWidget* parent = nullptr);

protected:
    // Never asks the selection model: QHeaderView's own painting does, once per row of a
    // selection that spans the table, which is far too slow with a million rows.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
