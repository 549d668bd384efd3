// The font the window tests measure with: the one the window falls back to here, at 8 points.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

inline QFont TestFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed")});
    font.setPointSize(8);
    return font;
}
