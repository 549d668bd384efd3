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
    const auto count = static_cast<int>(parts.size());
    if (count == 0) return nullptr;
    int holding = -1;
    for (int i = 0; focus != nullptr && i < count; ++i) {
        if (Holds(parts[static_cast<std::size_t>(i)], focus)) {
            holding = i;
            break;
        }
    }
    int next = 0;
    if (holding < 0) {
        next = forward ? 0 : count - 1;
    } else {
        next = (holding + (forward ? 1 : count - 1)) % count;
    }
    return parts[static_cast<std::size_t>(next)].entry;
}
