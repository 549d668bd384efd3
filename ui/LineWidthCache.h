// Widths of lines of plain text in one font, exactly as QFontMetrics::horizontalAdvance gives
// them for the whole line, but remembered: a long result list repeats the same few lines, and
// they differ mostly in their numbers. Shaping a line costs microseconds; a look-up, nanoseconds.
// Lines come as UTF-8 and are looked up by their bytes; only a line not seen before is converted
// and shaped. It keeps the font it was made with: a widget whose font changes makes a new cache.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

class TLineWidthCache {
public:
    explicit TLineWidthCache(const QFont& font);

    // The advance of `line` (UTF-8) in pixels, rounded as QFontMetrics rounds it.
    int Width(std::string_view line);

private:
    enum class TDigitContext : std::uint8_t { Unknown, Neutral, Kerned };

    // Where every digit has one advance and no digit pair is kerned, a line measures the same
    // with each digit written as "0", so lines that differ only in their numbers share an entry.
    bool DigitsInterchangeable();
    // Whether every line that `key` (digits written as "0") stands for measures as `key` does.
    bool Shared(QStringView key);
    // Whether `neighbour` beside any digit measures as it does beside "0".
    bool NeutralBesideDigits(char16_t neighbour);
    qreal Advance(const QString& text) const;

    QFont font_;
    QFontMetrics metrics_;
    // By key: the width, or kOwnWidth where the key's lines are measured one by one, in
    // lineWidths_.
    QHash<QByteArray, int> widths_;
    QHash<QByteArray, int> lineWidths_;
    QByteArray key_;
    std::vector<TDigitContext> digitContext_;
    int digitsInterchangeable_ = -1;
};
