#include "ui/LineWidthCache.h"

#include <QFontMetricsF>

namespace {

// Beyond this many different lines the cache starts afresh, so that a search over a huge table
// of different names costs memory in proportion to one result list at most.
constexpr qsizetype kMaxEntries = 50000;

// A key's width when its lines are measured one by one.
constexpr int kOwnWidth = -1;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

TLineWidthCache::TLineWidthCache(const QFont& font)
    : font_(font), metrics_(font), digitContext_(0x10000, TDigitContext::Unknown) {}

int TLineWidthCache::Width(QStringView line) {
    if (line.isEmpty()) return 0;

    // The key is the line with every digit written as "0"; whether it stands for all the lines
    // it covers is decided once, when it is first seen, since its digits' neighbours are its own.
    const qsizetype size = line.size();
    key_.resize(size);
    const char16_t* chars = line.utf16();
    char16_t* out = reinterpret_cast<char16_t*>(key_.data());
    for (qsizetype i = 0; i < size; ++i) out[i] = IsDigit(chars[i]) ? u'0' : chars[i];
    const QString key = QString::fromRawData(key_.constData(), size);

    auto found = widths_.constFind(key);
    if (found == widths_.cend()) {
        if (widths_.size() >= kMaxEntries) {
            widths_.clear();
            lineWidths_.clear();
        }
        // A deep copy: the raw key points into the reused buffer.
        const QString copy(key.constData(), size);
        found = widths_.insert(copy, Shared(copy) ? metrics_.horizontalAdvance(copy) : kOwnWidth);
    }
    if (*found != kOwnWidth) return *found;

    // A line whose digits measure differently from "0"s is measured as it is.
    const QString raw = QString::fromRawData(line.data(), size);
    if (const auto own = lineWidths_.constFind(raw); own != lineWidths_.cend()) return *own;
    if (lineWidths_.size() >= kMaxEntries) lineWidths_.clear();
    const int width = metrics_.horizontalAdvance(raw);
    lineWidths_.insert(QString(raw.constData(), size), width);
    return width;
}

bool TLineWidthCache::Shared(QStringView key) {
    const char16_t* chars = key.utf16();
    const qsizetype size = key.size();
    bool digits = false;
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i] != u'0') continue;
        digits = true;
        if (i > 0 && chars[i - 1] != u'0' && !NeutralBesideDigits(chars[i - 1])) return false;
        if (i + 1 < size && chars[i + 1] != u'0' && !NeutralBesideDigits(chars[i + 1]))
            return false;
    }
    return !digits || DigitsInterchangeable();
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
