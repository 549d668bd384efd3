// Reads the grid's lines back from what the grid paints, in device pixels.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "ui/GridLines.h"

struct TLineRun {
    int start;
    int width;

    friend bool operator==(const TLineRun&, const TLineRun&) = default;
};

// The runs of the grid's line colour along one row (`horizontal`) or column of device pixels of
// `widget` as painted, at `at` logical pixels across.
inline std::vector<TLineRun> GridLineRuns(QWidget& widget, int at, bool horizontal) {
    const QImage image = widget.grab().toImage();
    const QRgb line = GridLineColor(widget).rgb();
    const int fixed = static_cast<int>(at * image.devicePixelRatio());
    const int length = horizontal ? image.width() : image.height();
    std::vector<TLineRun> runs;
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = horizontal ? image.pixel(i, fixed) : image.pixel(fixed, i);
        if ((pixel & 0xFFFFFF) != (line & 0xFFFFFF)) continue;
        if (!runs.empty() && runs.back().start + runs.back().width == i)
            ++runs.back().width;
        else
            runs.push_back({i, 1});
    }
    return runs;
}
