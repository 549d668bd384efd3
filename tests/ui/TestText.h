// Texts that the window tests build.
#pragma once

#include <QString>

// `unit` over and over, until the text is at least `length` characters long.
inline QString Repeated(const QString& unit, qsizetype length) {
    QString text;
    text.reserve(length + unit.size());
    while (text.size() < length) text += unit;
    return text;
}
