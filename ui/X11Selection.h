// Another X client's clipboard, read by the program itself for Ctrl+V. Qt's clipboard on X11
// reads a whole transfer into memory before the program sees a byte of it: it gives no size
// first and cannot stop early, so a clipboard larger than the memory left meets the
// out-of-memory killer inside Qt rather than the error box, and a text refused at its first row
// is first read whole. This reader asks the owner over an X connection and an invisible window
// of its own and:
//  - learns the text's size before reading it where the owner tells it (a plain property's
//    length; the size an incremental transfer announces, as Qt's and GTK's programs do), and
//    refuses a text larger than its caller allows without reading it;
//  - otherwise (xclip announces nothing) stops as soon as the text passes that size;
//  - shows each piece to its caller as it comes, who may give the transfer up (a row too wide).
//
// It reads only the CLIPBOARD selection, only its list of formats and its text as UTF-8
// (text/plain;charset=utf-8, else UTF8_STRING), only when another client owns it, and only
// where the program runs on X11 (Qt's "xcb" platform) on the display Qt uses. It does not serve
// the clipboard, convert text from other encodings, or read any other format: HTML and the rest
// stay Qt's. A silent owner is given up after kAnswerTimeout between answers, as Qt does.
//
// It waits for the owner on the window's thread, as Qt's clipboard does, except for the rest
// of a text it gave up, which the event loop drops as it comes.
#pragma once

#include <cstddef>
#include <memory>

#include "ui/IncomingText.h"

class TX11Selection {
public:
    // The clipboard as another X client holds it, its formats asked for; null where this
    // reader does not apply (not on X11, the program's own clipboard, no owner, a display it
    // cannot reach): Qt's clipboard is then the one to ask.
    static std::unique_ptr<TX11Selection> Open();

    ~TX11Selection();
    TX11Selection(const TX11Selection&) = delete;
    TX11Selection& operator=(const TX11Selection&) = delete;

    // Whether the owner answered the question for its formats (false: it stayed silent, or it
    // went away, and nothing more will come from it).
    bool Answered() const { return answered_; }
    // Whether the owner offers an HTML document (text/html), which Qt's clipboard reads.
    bool OffersHtml() const { return offersHtml_; }
    // Whether it offers text as UTF-8, which ReadText reads.
    bool OffersText() const { return offersUtf8Mime_ || offersUtf8String_; }

    using TText = TClipboardText;
    // The text as UTF-8, at most `limit` bytes of it, into a buffer reserved once for the size
    // the owner gives (owners that give none, as xclip, have it grow as it comes), each piece
    // shown to `arrived` as it comes. Shows the busy pointer while a large text is read. Once it
    // returns or throws, the transfer is over or given up: call it once. The rest of a text
    // given up half-way is dropped unread as the owner sends it, in the event loop, so that an
    // owner that waits for each piece to be taken (xclip waits for ever) finishes.
    TText ReadText(std::size_t limit, const TIncomingText::TArrived& arrived);

private:
    struct TConnection;
    class TDrain;
    explicit TX11Selection(std::unique_ptr<TConnection> connection);
    // Asks the owner for its formats (TARGETS).
    void ReadFormats();

    std::unique_ptr<TConnection> connection_;
    // An incremental transfer begun and not ended: the destructor hands it to a TDrain.
    bool unfinished_ = false;
    bool answered_ = false;
    bool offersHtml_ = false;
    bool offersUtf8Mime_ = false;
    bool offersUtf8String_ = false;
};
