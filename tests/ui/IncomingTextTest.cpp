#include "ui/IncomingText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

// A text that comes in pieces of one size, with no size announced first (xclip, every Wayland
// owner) or with one: it is kept while it fits the limit, buffers included, and every piece kept
// is shown to the caller as it comes.
TEST(IncomingText, KeepsATextWhileItAndItsBuffersFitTheLimit) {
    constexpr std::size_t kPiece = 64 << 10;
    const struct {
        int line;
        std::size_t limit;
        std::size_t announced;
        std::size_t size;
        bool kept;
    } cases[] = {
        {__LINE__, 10 << 20, 0, 1 << 20, true},
        // Growing by doubling, the buffer and its copy together stay within the limit: a text
        // of 70 % of it cannot be grown into, though the text alone would fit.
        {__LINE__, 10 << 20, 0, 6 << 20, true},
        {__LINE__, 10 << 20, 0, 7 << 20, false},
        {__LINE__, 10 << 20, 0, 11 << 20, false},
        // Reserved once for the size announced, the text may fill the limit.
        {__LINE__, 10 << 20, 10 << 20, 10 << 20, true},
        // An owner that sends more than it announced grows the buffer as if it announced none.
        {__LINE__, 10 << 20, 6 << 20, 10 << 20, false},
        {__LINE__, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string seen;
        TIncomingText text(c.limit, [&](std::string_view piece) { seen += piece; });
        ASSERT_TRUE(text.Expect(c.announced));
        const std::string piece(kPiece, 'x');
        std::size_t sent = 0;
        bool kept = true;
        while (kept && sent < c.size) {
            const std::size_t length = std::min(kPiece, c.size - sent);
            kept = text.Add(std::string_view(piece).substr(0, length));
            if (kept) sent += length;
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(seen.size(), sent) << "each piece kept is shown, a refused one is not";
        const QByteArray bytes = text.Take();
        EXPECT_EQ(static_cast<std::size_t>(bytes.size()), sent);
        EXPECT_LE(static_cast<std::size_t>(bytes.capacity()), std::max(c.limit, std::size_t{1}));
    }
}

TEST(IncomingText, RefusesAnAnnouncedSizeBeyondTheLimitUnreserved) {
    TIncomingText text(1000, [](std::string_view) {});
    EXPECT_TRUE(text.Expect(1000));
    EXPECT_FALSE(text.Expect(1001));
    EXPECT_FALSE(text.Add(std::string(1001, 'x')));
    EXPECT_TRUE(text.Add(std::string(1000, 'x')));
}

}  // namespace
