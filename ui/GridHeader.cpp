#include "ui/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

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
    QStyleOption option;
    option.initFrom(this);
    const QColor lineColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));

    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette().button());

    // Like a data cell, the section holds its lines on the right and at the bottom.
    const QRect cell = rect.adjusted(0, 0, -1, -1);
    painter->setPen(lineColor);
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->setClipRect(cell);
    painter->setPen(palette().color(QPalette::ButtonText));
    // drawText takes the text as it is: no markup, no mnemonic, no eliding.
    painter->drawText(cell.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

void TGridHeader::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void TGridHeader::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
void TGridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
void TGridHeader::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
