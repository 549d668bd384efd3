#include "ui/GridLines.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

void PaintCellLines(QPainter& painter, const QRect& section, const QColor& color) {
    const qreal scale = painter.device()->devicePixelRatio();
    // In logical pixels; both edges of a line then fall on device pixels alike, so that it fills
    // exactly that many, wherever the widget sits on the device.
    const qreal width = std::max<qreal>(1, std::round(scale)) / scale;
    const QRectF area(section);
    painter.fillRect(QRectF(area.right() - width, area.top(), width, area.height()), color);
    painter.fillRect(QRectF(area.left(), area.bottom() - width, area.width(), width), color);
}

QRect CellContent(const QRect& section) {
    return section.adjusted(0, 0, -1, -1);
}

QColor GridLineColor(const QWidget& widget) {
    QStyleOption option;
    option.initFrom(&widget);
    return QColor::fromRgba(static_cast<QRgb>(
        widget.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &widget)));
}
