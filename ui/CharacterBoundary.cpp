#include "ui/CharacterBoundary.h"

#include <QTextBoundaryFinder>
#include <algorithm>

qsizetype CharacterBoundary(QStringView text, qsizetype at, bool forward) {
    // Whether `at` splits a character depends only on the characters near it.
    constexpr qsizetype kContext = 32;
    const qsizetype from = std::max<qsizetype>(0, at - kContext);
    const qsizetype to = std::min(text.size(), at + kContext);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.sliced(from, to - from));
    finder.setPosition(at - from);
    if (finder.isAtBoundary()) return at;
    const qsizetype boundary = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return boundary < 0 ? at : from + boundary;
}
