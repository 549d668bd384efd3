#include "ui/LineWidthCache.h"

#include <QFontMetricsF>

namespace {

// Beyond this many different lines the cache starts afresh, so that a search over a huge table
// of different names costs memory in proportion to one result list at most.
constexpr qsizetype kMaxEntries = 50000;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

TLineWidthCache::TLineWidthCache(const QFont& font)
    : font_(font), metrics_(font), digitContext_(0x10000, TDigitContext::Unknown) {}

int TLineWidthCache::Width(QStringView line) {
    if (line.isEmpty()) return 0;

    const char16_t* chars = line.utf16();
    const qsizetype size = line.size();
    qsizetype digit = 0;
    while (digit < size && !IsDigit(chars[digit])) ++digit;

    QString rawKey;
    if (digit == size || !DigitsInterchangeable()) {
        rawKey = QString::fromRawData(line.data(), size);
    } else {
        key_.resize(size);
        char16_t* out = reinterpret_cast<char16_t*>(key_.data());
        std::copy(chars, chars + digit, out);
        for (qsizetype i = digit; i < size;) {
            if (!IsDigit(chars[i])) {
                out[i] = chars[i];
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < size && IsDigit(chars[end])) ++end;
            const bool neutral = (i == 0 || NeutralBesideDigits(chars[i - 1])) &&
                                 (end == size || NeutralBesideDigits(chars[end]));
            for (; i < end; ++i) out[i] = neutral ? u'0' : chars[i];
        }
        rawKey = QString::fromRawData(key_.constData(), size);
    }

    if (const auto found = widths_.constFind(rawKey); found != widths_.cend()) return *found;
    if (widths_.size() >= kMaxEntries) widths_.clear();
    const int width = metrics_.horizontalAdvance(rawKey);
    // A deep copy: the raw key points into the caller's text or into the reused buffer.
    widths_.insert(QString(rawKey.constData(), size), width);
    return width;
}

bool TLineWidthCache::DigitsInterchangeable() {
    if (digitsInterchangeable_ < 0) {
        const qreal zero = Advance(QStringLiteral("0"));
        const qreal pair = Advance(QStringLiteral("00"));
        bool same = true;
        for (char16_t d = u'0'; same && d <= u'9'; ++d) {
            same = Advance(QString(QChar(d))) == zero;
            for (char16_t e = u'0'; same && e <= u'9'; ++e) {
                same = Advance(QString(QChar(d)) + QChar(e)) == pair;
            }
        }
        digitsInterchangeable_ = same ? 1 : 0;
    }
    return digitsInterchangeable_ == 1;
}

bool TLineWidthCache::NeutralBesideDigits(char16_t neighbour) {
    TDigitContext& context = digitContext_[neighbour];
    if (context == TDigitContext::Unknown) {
        context = TDigitContext::Kerned;
        // Half of a surrogate pair says nothing on its own: such a neighbour keeps its digits.
        if (!QChar::isSurrogate(neighbour)) {
            const QChar n(neighbour);
            const qreal before = Advance(QString(n) + u'0');
            const qreal after = Advance(QString(u'0') + n);
            bool neutral = true;
            for (char16_t d = u'1'; neutral && d <= u'9'; ++d) {
                neutral = Advance(QString(n) + QChar(d)) == before &&
                          Advance(QString(QChar(d)) + n) == after;
            }
            if (neutral) context = TDigitContext::Neutral;
        }
    }
    return context == TDigitContext::Neutral;
}

qreal TLineWidthCache::Advance(const QString& text) const {
    return QFontMetricsF(font_).horizontalAdvance(text);
}
