// How much of a long one-line text a widget has to lay out to draw it. Shaping a megabyte of text
// takes Qt a second, on every paint; the glyphs beyond the widget's edge are clipped anyway.
// It only measures: the caller draws.
#pragma once

#include <QFontMetrics>
#include <QStringView>

// The part of `text` that, drawn from x = 0 in left-to-right order, covers [0, width) exactly as
// the whole text does: a prefix cut at a character boundary and measured to reach well beyond
// `width`. Short texts, and texts with right-to-left characters (whose reordering can bring
// glyphs from the far end into view), come back whole.
QStringView VisiblePrefix(QStringView text, const QFontMetrics& metrics, int width);
