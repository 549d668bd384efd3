#include "ui/GridHeader.h"

#include <QPainter>

#include "ui/Application.h"
#include "ui/GridLines.h"

void MakeFixedHeader(QHeaderView& header) {
    header.setSectionsClickable(false);
    header.setSectionsMovable(false);
    header.setHighlightSections(false);
    header.setMinimumSectionSize(0);
    header.setSectionResizeMode(QHeaderView::Fixed);
}

TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    MakeFixedHeader(*this);
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    // Called from the header's paint: whatever this throws stops here (see TApplication::Guard).
    TApplication::Guard([&] {
        painter->setClipRect(rect);
        painter->fillRect(rect, palette().button());
        // Like a data cell, the section holds its lines on the right and at the bottom.
        PaintCellLines(*painter, rect, GridLineColor(*this));

        const QString text =
            model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        const QRect cell = CellContent(rect);
        painter->setClipRect(cell);
        painter->setPen(palette().color(QPalette::ButtonText));
        // drawText takes the text as it is: no markup, no mnemonic, no eliding.
        painter->drawText(cell.adjusted(2, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    });
    painter->restore();
}
