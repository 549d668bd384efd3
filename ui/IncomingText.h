// Another program's clipboard text as the program reads it itself, piece by piece, kept within
// the memory a paste may take: the rule that the X11 and the Wayland readers (X11Selection,
// WaylandSelection) share. It holds the bytes, grows its buffer as they come, and shows each
// piece to its caller, who may give the text up (a row too wide). It neither talks to an owner
// nor knows how long one may take; the readers do, within kAnswerTimeout.
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

// How long an owner may keep a reader waiting for each answer, as long as Qt's clipboard
// waits: a silent owner must not hold the window for ever.
inline constexpr std::chrono::milliseconds kAnswerTimeout{5000};

// What a reader made of the text.
struct TClipboardText {
    enum class TOutcome : std::uint8_t {
        kRead,      // `bytes` holds the text
        kTooLarge,  // the text is larger than allowed; it was not read (or not further)
        kNoAnswer,  // the owner refused, stayed silent or went away: no text
    };
    TOutcome outcome;
    QByteArray bytes;
};

class TIncomingText {
public:
    // Sees each piece of the text as it arrives, and may throw to give the text up.
    using TArrived = std::function<void(std::string_view)>;

    // At most `limit` bytes, buffers included.
    TIncomingText(std::size_t limit, TArrived arrived)
        : limit_(limit), arrived_(std::move(arrived)) {}

    // The size the owner announced (or a lower bound of it), reserved at once; false when it is
    // larger than the limit, and nothing is reserved.
    bool Expect(std::size_t size);
    // Appends `piece` and shows it to `arrived`; false when the text would pass the limit,
    // and nothing is appended. Past what was expected the buffer doubles, and since growing
    // may copy it, the old buffer and the new one together stay within the limit.
    bool Add(std::string_view piece);

    QByteArray Take() { return std::move(bytes_); }

private:
    std::size_t limit_;
    TArrived arrived_;
    QByteArray bytes_;
};
