#include "ui/LineWidthCache.h"

#include <QFontMetricsF>

namespace {

// Beyond this many different lines the cache starts afresh, so that a search over a huge table
// of different names costs memory in proportion to one result list at most.
constexpr qsizetype kMaxEntries = 50000;

// A key's width when its lines are measured one by one.
constexpr int kOwnWidth = -1;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

TLineWidthCache::TLineWidthCache(const QFont& font)
    : font_(font), metrics_(font), digitContext_(0x10000, TDigitContext::Unknown) {}

int TLineWidthCache::Width(std::string_view line) {
    if (line.empty()) return 0;

    // The key is the line with every digit written as "0"; whether it stands for all the lines
    // it covers is decided once, when it is first seen, since its digits' neighbours are its own.
    // A digit is one byte in UTF-8, and no byte of another character looks like one.
    const auto size = static_cast<qsizetype>(line.size());
    key_.resize(size);
    char* out = key_.data();
    for (qsizetype i = 0; i < size; ++i) out[i] = IsDigit(line[i]) ? '0' : line[i];

    auto found = widths_.constFind(key_);
    if (found == widths_.cend()) {
        if (widths_.size() >= kMaxEntries) {
            widths_.clear();
            lineWidths_.clear();
        }
        const QString key = QString::fromUtf8(key_);
        // A deep copy: key_ is reused for the next line.
        found = widths_.insert(QByteArray(key_.constData(), size),
                               Shared(key) ? metrics_.horizontalAdvance(key) : kOwnWidth);
    }
    if (*found != kOwnWidth) return *found;

    // A line whose digits measure differently from "0"s is measured as it is.
    const QByteArray raw = QByteArray::fromRawData(line.data(), size);
    if (const auto own = lineWidths_.constFind(raw); own != lineWidths_.cend()) return *own;
    if (lineWidths_.size() >= kMaxEntries) lineWidths_.clear();
    const int width = metrics_.horizontalAdvance(QString::fromUtf8(raw));
    lineWidths_.insert(QByteArray(raw.constData(), size), width);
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
