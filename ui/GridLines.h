// The grid's lines, drawn where a cell meets its right and lower neighbours. A line is a whole
// number of device pixels wide, the screen's scale rounded and at least one, so that on a scaled
// screen every line of the grid is as thick as every other; a line one logical pixel wide would
// come out one or two pixels wide by turns at 150 %.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

// Paints the right and lower lines of `section`, a cell's rectangle with its lines.
void PaintCellLines(QPainter& painter, const QRect& section, const QColor& color);
// The part of `section` that the cell's content takes: all but its last column and row.
QRect CellContent(const QRect& section);
// The colour of the grid's lines in `widget`'s style.
QColor GridLineColor(const QWidget& widget);
