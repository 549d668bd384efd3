#include "ui/X11Selection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/BusyCursor.h"

namespace {

using TClock = std::chrono::steady_clock;

// A reply or an event, which xcb allocates with malloc.
struct TFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using TXcb = std::unique_ptr<T, TFree>;

// An atom's name as the X protocol takes it.
std::uint16_t NameLength(const char* name) {
    return static_cast<std::uint16_t>(std::strlen(name));
}

// The atoms the reader uses, by their index into kAtomNames.
enum TAtom { kClipboard, kTargets, kIncr, kUtf8String, kUtf8Mime, kHtml, kProperty, kAtomCount };
constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "CLIPBOARD", "TARGETS", "INCR", "UTF8_STRING", "text/plain;charset=utf-8", "text/html",
    // The property of the reader's window that the owner writes to.
    "PRINTER_CATALOG_PASTE"};

// The connection Qt draws the window on.
xcb_connection_t* QtConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window that owns `selection` as `connection`'s server sees it, or none.
xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    const TXcb<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The window that owns the CLIPBOARD selection as `connection`'s server sees it, or none.
xcb_window_t ClipboardOwner(xcb_connection_t* connection) {
    const TXcb<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, NameLength(kAtomNames[kClipboard]), kAtomNames[kClipboard]),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
    return SelectionOwner(connection, atom->atom);
}

}  // namespace

// A connection of the reader's own to the X server, with its window and the atoms interned;
// the window goes with the connection, and with it any transfer still under way.
struct TX11Selection::TConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, kAtomCount> atoms{};

    explicit TConnection(xcb_connection_t* c) : connection(c) {}
    ~TConnection() { xcb_disconnect(connection); }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    xcb_atom_t operator[](TAtom atom) const { return atoms[atom]; }

    // The next event, waiting until `deadline` at most; null when none came by then or the
    // connection broke.
    TXcb<xcb_generic_event_t> NextEvent(TClock::time_point deadline) const {
        while (true) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
                return TXcb<xcb_generic_event_t>(event);
            if (xcb_connection_has_error(connection)) return nullptr;
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
            if (left <= 0) return nullptr;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left));
        }
    }

    enum class TAnswer { kWritten, kRefused, kNone };
    // Asks the owner for the clipboard as `target` into the window's property: whether it
    // wrote it there, refused, or stayed silent or went away.
    TAnswer Convert(TAtom target) const {
        xcb_convert_selection(connection, window, atoms[kClipboard], atoms[target],
                              atoms[kProperty], XCB_CURRENT_TIME);
        xcb_flush(connection);
        const TClock::time_point deadline = TClock::now() + kAnswerTimeout;
        while (const auto event = NextEvent(deadline)) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
            if (notify->requestor == window && notify->selection == atoms[kClipboard])
                return notify->property == XCB_ATOM_NONE ? TAnswer::kRefused : TAnswer::kWritten;
        }
        return TAnswer::kNone;
    }

    // Whether `event` tells of a new value in the window's property: the owner's next piece of
    // an incremental transfer.
    bool NewPiece(const xcb_generic_event_t& event) const {
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        return notify.window == window && notify.atom == atoms[kProperty] &&
               notify.state == XCB_PROPERTY_NEW_VALUE;
    }

    // The window's property: `length` 32-bit units of it from the start, and deleted when
    // `remove` is set and nothing of it is left beyond.
    TXcb<xcb_get_property_reply_t> Property(std::uint32_t length, bool remove) const {
        return TXcb<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, remove, window, atoms[kProperty],
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, length),
                                   nullptr));
    }
};

std::unique_ptr<TX11Selection> TX11Selection::Open() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        QGuiApplication::clipboard()->ownsClipboard())
        return nullptr;
    xcb_connection_t* qt = QtConnection();
    if (!qt) return nullptr;
    int screenNumber = 0;
    auto connection = std::make_unique<TConnection>(xcb_connect(nullptr, &screenNumber));
    xcb_connection_t* c = connection->connection;
    if (xcb_connection_has_error(c)) return nullptr;

    std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
    for (std::size_t i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(c, 0, NameLength(kAtomNames[i]), kAtomNames[i]);
    for (std::size_t i = 0; i < kAtomCount; ++i) {
        const TXcb<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (!reply) return nullptr;
        connection->atoms[i] = reply->atom;
    }

    // The display is Qt's if its clipboard has the same owner (DISPLAY names another when the
    // program was started with -display); Qt's connection names CLIPBOARD by its own server.
    const xcb_window_t owner = SelectionOwner(c, (*connection)[kClipboard]);
    if (owner == XCB_WINDOW_NONE || owner != ClipboardOwner(qt)) return nullptr;

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return nullptr;
    // Never mapped: only its property changes are of interest, which the owner's writes and
    // the reader's deletions make.
    connection->window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, connection->window, screens.data->root, 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    std::unique_ptr<TX11Selection> selection(new TX11Selection(std::move(connection)));
    selection->ReadFormats();
    return selection;
}

// The rest of an incremental transfer given up half-way, dropped as it comes: each piece's
// property deleted unread, which asks the owner for the next, until the owner ends the text
// or stays silent. It lives in the event loop and deletes itself, closing the connection.
class TX11Selection::TDrain : public QObject {
public:
    explicit TDrain(std::unique_ptr<TConnection> connection)
        : QObject(qApp),
          connection_(std::move(connection)),
          notifier_(xcb_get_file_descriptor(connection_->connection), QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, &TDrain::Drop);
        silence_.setSingleShot(true);
        connect(&silence_, &QTimer::timeout, this, &QObject::deleteLater);
        silence_.start(kAnswerTimeout);
        // What xcb has read already, which the socket no longer tells of.
        Drop();
    }

private:
    void Drop() {
        const TConnection& c = *connection_;
        while (const auto event = TXcb<xcb_generic_event_t>(xcb_poll_for_event(c.connection))) {
            if (!c.NewPiece(*event)) continue;
            // Its size only: an empty piece, deleted by this, ends the text.
            const auto piece = c.Property(0, true);
            if (!piece || piece->bytes_after == 0) {
                deleteLater();
                return;
            }
            xcb_delete_property(c.connection, c.window, c[kProperty]);
            xcb_flush(c.connection);
            silence_.start(kAnswerTimeout);
        }
        if (xcb_connection_has_error(c.connection)) deleteLater();
    }

    std::unique_ptr<TConnection> connection_;
    QSocketNotifier notifier_;
    QTimer silence_;
};

TX11Selection::TX11Selection(std::unique_ptr<TConnection> connection)
    : connection_(std::move(connection)) {}

TX11Selection::~TX11Selection() {
    if (!unfinished_) return;
    try {
        new TDrain(std::move(connection_));
    } catch (...) {
        // Without the drain the connection closes, and the owner is left to its own timeout.
    }
}

void TX11Selection::ReadFormats() {
    const TConnection& c = *connection_;
    const TConnection::TAnswer answer = c.Convert(kTargets);
    // A refusal is an answer too: the owner offers nothing this reader knows.
    answered_ = answer != TConnection::TAnswer::kNone;
    if (answer != TConnection::TAnswer::kWritten) return;
    const auto reply = c.Property(UINT32_MAX / 4, true);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == c[kUtf8Mime]) offersUtf8Mime_ = true;
        if (atoms[i] == c[kUtf8String]) offersUtf8String_ = true;
        if (atoms[i] == c[kHtml]) offersHtml_ = true;
    }
}

TX11Selection::TText TX11Selection::ReadText(std::size_t limit,
                                             const TIncomingText::TArrived& arrived) {
    using enum TText::TOutcome;
    const TConnection& c = *connection_;
    if (!OffersText() ||
        c.Convert(offersUtf8Mime_ ? kUtf8Mime : kUtf8String) != TConnection::TAnswer::kWritten)
        return {kNoAnswer, {}};
    // One unit of the property first: its type and, beyond it, how much more it holds; for an
    // incremental transfer, the owner's lower bound of the size.
    const auto head = c.Property(1, false);
    if (!head) return {kNoAnswer, {}};
    TIncomingText text(limit, arrived);
    if (head->type != c[kIncr]) {
        const std::size_t size =
            static_cast<std::size_t>(xcb_get_property_value_length(head.get())) + head->bytes_after;
        if (!text.Expect(size)) return {kTooLarge, {}};
        const TBusyCursor busy(static_cast<qsizetype>(size));
        const auto whole = c.Property(static_cast<std::uint32_t>((size + 3) / 4), true);
        if (!whole) return {kNoAnswer, {}};
        const auto* data = static_cast<const char*>(xcb_get_property_value(whole.get()));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(whole.get()));
        if (!text.Add(std::string_view(data, length))) return {kTooLarge, {}};
        return {kRead, text.Take()};
    }

    std::size_t bound = 0;
    if (head->format == 32 && xcb_get_property_value_length(head.get()) >= 4)
        bound = *static_cast<const std::uint32_t*>(xcb_get_property_value(head.get()));
    if (!text.Expect(bound)) return {kTooLarge, {}};
    // An owner hands a text over in pieces only when it is large: the busy pointer, whatever
    // size it announced (xclip announces none).
    const TBusyCursor busy(std::max(static_cast<qsizetype>(bound), TBusyCursor::kLongWork));
    // Deleting the property asks for the first piece; each piece read and deleted asks for
    // the next, until an empty one ends the text.
    xcb_delete_property(c.connection, c.window, c[kProperty]);
    xcb_flush(c.connection);
    unfinished_ = true;
    TClock::time_point deadline = TClock::now() + kAnswerTimeout;
    while (const auto event = c.NextEvent(deadline)) {
        if (!c.NewPiece(*event)) continue;
        const auto piece = c.Property(UINT32_MAX / 4, true);
        if (!piece) break;
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(piece.get()));
        if (length == 0) {
            unfinished_ = false;
            return {kRead, text.Take()};
        }
        if (!text.Add(std::string_view(
                static_cast<const char*>(xcb_get_property_value(piece.get())), length)))
            return {kTooLarge, {}};
        deadline = TClock::now() + kAnswerTimeout;
    }
    // Silent or gone: nothing more will come.
    unfinished_ = false;
    return {kNoAnswer, {}};
}
