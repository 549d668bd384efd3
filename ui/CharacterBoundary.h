// Where a long text may be cut for display without splitting a character as the user sees it
// (a letter with its marks, a surrogate pair, an emoji sequence).
#pragma once

#include <QStringView>

// `at` if it lies between two such characters; otherwise the nearest boundary before it, or
// after it when `forward`. Only a few characters around `at` are read, so a cut in a megabyte
// of text costs as little as one in a line.
qsizetype CharacterBoundary(QStringView text, qsizetype at, bool forward);
