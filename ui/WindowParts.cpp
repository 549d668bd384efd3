#include "ui/WindowParts.h"

#include <QWidget>

namespace {

bool Holds(const TWindowPart& part, const QWidget* focus) {
    for (const QWidget* member : part.members) {
        if (member == focus || member->isAncestorOf(focus)) return true;
    }
    return false;
}

}  // namespace

QWidget* NextPartEntry(const std::vector<TWindowPart>& parts, const QWidget* focus, bool forward) {
    const std::size_t count = parts.size();
    if (count == 0) return nullptr;
    std::size_t holding = 0;
    while (holding < count && (focus == nullptr || !Holds(parts[holding], focus))) ++holding;
    if (holding == count) return forward ? parts.front().entry : parts.back().entry;
    return parts[(holding + (forward ? 1 : count - 1)) % count].entry;
}
