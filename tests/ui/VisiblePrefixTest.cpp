#include "ui/VisiblePrefix.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include "tests/ui/TestFont.h"
#include "tests/ui/TestText.h"

namespace {

QImage Drawn(const QFont& font, QStringView text, int width) {
    QImage image(width, 2 * QFontMetrics(font).height(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()),
                     QString::fromRawData(text.data(), text.size()));
    return image;
}

// Drawn from the left edge, the prefix covers the visible width exactly as the whole text does,
// and for long left-to-right text it is much shorter than the text.
TEST(VisiblePrefix, DrawsTheVisibleWidthAsTheWholeTextDoes) {
    constexpr qsizetype kLong = 20000;
    struct {
        int line;
        QString text;
        bool cut;
    } const cases[] = {
        {__LINE__, QStringLiteral("a short text"), false},
        {__LINE__, Repeated(QStringLiteral("Принтер HP LaserJet Pro P1102S 18 "), kLong), true},
        {__LINE__, Repeated(QStringLiteral("W"), kLong), true},
        {__LINE__, Repeated(QStringLiteral("ffi fl AV To "), kLong), true},
        {__LINE__, Repeated(QStringLiteral("a\tb\x01\n"), kLong), true},
        {__LINE__, Repeated(QStringLiteral("e\u0301\u0302\u0303 Z\u0335\u0336 "), kLong), true},
        {__LINE__,
         Repeated(QStringLiteral("😀👍🏽👨‍👩‍👧‍👦🇷🇺𝐀"), kLong),
         true},
        // Marks that take no room: the prefix has to reach the letters after them.
        {__LINE__, Repeated(QStringLiteral("\u0301"), 3000) + QStringLiteral("seen"), false},
        // Right-to-left text is reordered: its far end may be what shows on the left.
        {__LINE__, QStringLiteral("1) ") + Repeated(QStringLiteral("שלום עולם "), kLong), false},
        {__LINE__, Repeated(QStringLiteral("name "), kLong) + QStringLiteral("مرحبا"), false},
    };
    const QFont font = TestFont();
    const QFontMetrics metrics(font);
    for (const auto& c : cases) {
        for (int width : {1, 145, 217}) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << ", width " << width);
            const QStringView prefix = VisiblePrefix(c.text, metrics, width);
            EXPECT_EQ(prefix.data(), c.text.data());
            if (c.cut) {
                EXPECT_LT(prefix.size(), 2000);
            } else {
                EXPECT_EQ(prefix.size(), c.text.size());
            }
            EXPECT_EQ(Drawn(font, prefix, width), Drawn(font, c.text, width));
        }
    }
}

}  // namespace
