#include "ui/VisiblePrefix.h"

#include <QChar>
#include <QString>
#include <algorithm>

#include "ui/CharacterBoundary.h"

namespace {

// Up to this length a text is laid out whole: cutting it would save less than measuring costs.
constexpr qsizetype kShortText = 256;

bool HasRightToLeft(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
            case QChar::DirFSI:
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace

QStringView VisiblePrefix(QStringView text, const QFontMetrics& metrics, int width) {
    if (text.size() <= kShortText || HasRightToLeft(text)) return text;
    // The last glyph before the cut may be kerned differently without what follows it; two
    // line heights, more than any glyph's width, keep it out of view.
    const int reach = width + 2 * metrics.height();
    for (qsizetype length = std::max<qsizetype>(kShortText, width); length < text.size();
         length *= 2) {
        const qsizetype cut = CharacterBoundary(text, length, false);
        if (cut <= 0) continue;
        const QStringView prefix = text.first(cut);
        if (metrics.horizontalAdvance(QString::fromRawData(prefix.data(), prefix.size())) >= reach)
            return prefix;
    }
    return text;
}
