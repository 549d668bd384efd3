#include "ui/IncomingText.h"

#include <algorithm>

bool TIncomingText::Expect(std::size_t size) {
    if (size > limit_) return false;
    bytes_.reserve(static_cast<qsizetype>(size));
    return true;
}

bool TIncomingText::Add(std::string_view piece) {
    const std::size_t size = static_cast<std::size_t>(bytes_.size()) + piece.size();
    if (size > limit_) return false;
    const auto capacity = static_cast<std::size_t>(bytes_.capacity());
    if (size > capacity) {
        const std::size_t room = limit_ > capacity ? limit_ - capacity : 0;
        if (size > room) return false;
        bytes_.reserve(static_cast<qsizetype>(std::min(std::max(size, capacity * 2), room)));
    }
    bytes_.append(piece.data(), static_cast<qsizetype>(piece.size()));
    arrived_(piece);
    return true;
}
