// Another Wayland client's clipboard, read by the program itself for Ctrl+V. Qt's clipboard on
// Wayland reads the owner's whole pipe into memory before the program sees a byte of it and
// cannot stop early, so a clipboard larger than the memory left meets the out-of-memory killer
// inside Qt rather than the error box, and a text refused at its first row is first read whole.
// This reader asks the compositor for the clipboard itself, on Qt's connection but with an event
// queue of its own that only it dispatches, and reads the owner's pipe:
//  - it stops as soon as the text passes the size its caller allows (Wayland announces none);
//  - it shows each piece to its caller as it comes, who may give the text up (a row too wide);
//  - when it gives up, it closes the pipe, which the owner sees as a reader gone away.
//
// Its data device lives only while it reads: the compositor tells a new device of the clipboard
// at once where the window has the keyboard (sway and the other wlroots compositors, kwin). Other
// compositors tell a device only as the window gets the keyboard, and mutter then tells only the
// client's newest device, so a device kept for that would take the clipboard away from Qt's; on
// those (weston, mutter) this reader finds no offer, and Qt's clipboard reads the text.
//
// It reads the seat that Qt's clipboard reads (the first), only where the program runs on Wayland
// (Qt's "wayland" platform, Qt 6.5 and later), only when another client owns the clipboard, only
// its list of formats and its text as UTF-8 (text/plain;charset=utf-8, else UTF8_STRING, else
// text/plain, which Qt reads as UTF-8 too). It does not serve the clipboard or take part in drag
// and drop; HTML and the rest stay Qt's. A silent owner is given up after kAnswerTimeout between
// pieces, as Qt does. It waits for the owner on the window's thread, as Qt's clipboard does.
#pragma once

#include <cstddef>
#include <memory>

#include "ui/IncomingText.h"

class TWaylandSelection {
public:
    // The clipboard as another client holds it, its formats known; null where this reader does
    // not apply (not on Wayland, the program's own clipboard, no owner, no offer to the reader's
    // device): Qt's clipboard is then the one to ask.
    static std::unique_ptr<TWaylandSelection> Open();

    ~TWaylandSelection();
    TWaylandSelection(const TWaylandSelection&) = delete;
    TWaylandSelection& operator=(const TWaylandSelection&) = delete;

    // The owner's formats come with its offer: there is no question it could leave unanswered.
    bool Answered() const { return true; }
    // Whether the owner offers an HTML document (text/html), which Qt's clipboard reads.
    bool OffersHtml() const;
    // Whether it offers text as UTF-8, which ReadText reads.
    bool OffersText() const;

    // The text as UTF-8, at most `limit` bytes of it, its buffer growing as it comes, each
    // piece shown to `arrived`. Shows the busy pointer once that much of it has come as
    // TBusyCursor shows it for (kLongWork bytes). Once it returns or throws, the pipe is closed:
    // call it once.
    TClipboardText ReadText(std::size_t limit, const TIncomingText::TArrived& arrived);

private:
    struct TDevice;
    explicit TWaylandSelection(std::unique_ptr<TDevice> device);

    std::unique_ptr<TDevice> device_;
};
