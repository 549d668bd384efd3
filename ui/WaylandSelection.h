// Another Wayland client's clipboard, read by the program itself for Ctrl+V. Qt's clipboard on
// Wayland reads the owner's whole pipe into memory before the program sees a byte of it and
// cannot stop early, so a clipboard larger than the memory left meets the out-of-memory killer
// inside Qt rather than the error box, and a text refused at its first row is first read whole.
// This reader follows the clipboard through a data device of its own on Qt's connection to the
// compositor, with an event queue of its own that only it dispatches, and for Ctrl+V reads the
// owner's pipe itself:
//  - it stops as soon as the text passes the size its caller allows (Wayland announces none);
//  - it shows each piece to its caller as it comes, who may give the text up (a row too wide);
//  - when it gives up, it closes the pipe, which the owner sees as a reader gone away.
//
// The compositor tells a client of the clipboard, on each of the client's data devices, when one
// of its windows gets the keyboard: Follow must have run before then. The reader follows the seat
// that Qt's clipboard follows (the first one), only when the program runs on Wayland (Qt's
// "wayland" platform, Qt 6.5 and later), and reads only when another client owns the
// clipboard, only its list of formats and its text as UTF-8 (text/plain;charset=utf-8, else
// UTF8_STRING, else text/plain, which Qt reads as UTF-8 too). It does not serve the clipboard
// or take part in drag and drop; HTML and the rest stay Qt's. A silent owner is given up after
// kAnswerTimeout between pieces, as Qt does. It waits for the owner on the window's thread, as
// Qt's clipboard does.
#pragma once

#include <cstddef>
#include <memory>

#include "ui/IncomingText.h"

struct wl_data_offer;
struct wl_display;

class TWaylandSelection {
public:
    // Starts following the clipboard, once for the whole program, until the application object
    // goes; nothing where the program does not run on Wayland.
    static void Follow();

    // The clipboard as another client holds it, its formats known; null where this reader does
    // not apply (not on Wayland, not following, the program's own clipboard, no owner, no offer
    // on the reader's device): Qt's clipboard is then the one to ask.
    static std::unique_ptr<TWaylandSelection> Open();

    // The owner's formats come with its offer: there is no question it could leave unanswered.
    bool Answered() const { return true; }
    // Whether the owner offers an HTML document (text/html), which Qt's clipboard reads.
    bool OffersHtml() const { return offersHtml_; }
    // Whether it offers text as UTF-8, which ReadText reads.
    bool OffersText() const { return textFormat_ != nullptr; }

    // The text as UTF-8, at most `limit` bytes of it, its buffer growing as it comes, each
    // piece shown to `arrived`. Shows the busy pointer while it reads. Once it returns or throws,
    // the pipe is closed: call it once.
    TClipboardText ReadText(std::size_t limit, const TIncomingText::TArrived& arrived);

private:
    class TFollower;
    TWaylandSelection() = default;

    wl_display* display_ = nullptr;
    wl_data_offer* offer_ = nullptr;
    bool offersHtml_ = false;
    // The format ReadText asks for, or null.
    const char* textFormat_ = nullptr;
};
