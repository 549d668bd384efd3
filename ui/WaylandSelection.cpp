#include "ui/WaylandSelection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/BusyCursor.h"

namespace {

using TClock = std::chrono::steady_clock;

// The formats the reader takes text in, best first.
constexpr std::array<const char*, 3> kTextFormats = {"text/plain;charset=utf-8", "UTF8_STRING",
                                                     "text/plain"};
constexpr std::string_view kHtmlFormat = "text/html";

// The connection Qt draws the window on.
wl_display* QtDisplay() {
    const auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
}

// One end of a pipe, closed with the object.
class TDescriptor {
public:
    explicit TDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~TDescriptor() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

// The reader's data device on its own queue, with the objects it is made from and the offers
// the compositor made it; all of them go with it.
struct TWaylandSelection::TDevice {
    // An offer and what it offers, the offer destroyed with it.
    struct TOffer {
        wl_data_offer* offer;
        const char* textFormat = nullptr;
        bool html = false;

        explicit TOffer(wl_data_offer* o) : offer(o) {}
        ~TOffer() { wl_data_offer_destroy(offer); }
        TOffer(const TOffer&) = delete;
        TOffer& operator=(const TOffer&) = delete;
    };

    wl_display* display;
    wl_event_queue* queue;
    wl_registry* registry = nullptr;
    wl_data_device_manager* manager = nullptr;
    wl_seat* seat = nullptr;
    wl_data_device* device = nullptr;
    std::vector<std::unique_ptr<TOffer>> offers;
    const TOffer* selection = nullptr;

    explicit TDevice(wl_display* d) : display(d), queue(wl_display_create_queue(d)) {}

    ~TDevice() {
        // What came to the queue since the last dispatch (another client's copy during a read):
        // an offer in it is a proxy already, which libwayland would leave to a destroyed queue
        // rather than destroy; dispatched, it goes with the other offers.
        if (queue) wl_display_dispatch_queue_pending(display, queue);
        offers.clear();
        if (device) {
            if (wl_data_device_get_version(device) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
                wl_data_device_release(device);
            else
                wl_data_device_destroy(device);
        }
        if (seat) {
            if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
                wl_seat_release(seat);
            else
                wl_seat_destroy(seat);
        }
        if (manager) wl_data_device_manager_destroy(manager);
        if (registry) wl_registry_destroy(registry);
        wl_display_flush(display);
        if (queue) wl_event_queue_destroy(queue);
    }
    TDevice(const TDevice&) = delete;
    TDevice& operator=(const TDevice&) = delete;

    // Makes the device and waits for what the compositor tells it at once; false when the
    // connection failed or the compositor has no clipboard.
    bool Start() {
        // The registry on the reader's queue: its globals, and every object made from them,
        // come to this queue and no other.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        if (!wrapper) return false;
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry, &kRegistryListener, this);
        if (wl_display_roundtrip_queue(display, queue) < 0 || !manager || !seat) return false;
        device = wl_data_device_manager_get_data_device(manager, seat);
        wl_data_device_add_listener(device, &kDeviceListener, this);
        return wl_display_roundtrip_queue(display, queue) >= 0;
    }

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto& d = *static_cast<TDevice*>(data);
        if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && !d.manager) {
            d.manager = static_cast<wl_data_device_manager*>(wl_registry_bind(
                registry, name, &wl_data_device_manager_interface, std::min(version, 3U)));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d.seat) {
            // The first seat, which Qt's clipboard reads too.
            d.seat = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5U)));
        }
    }

    static void NewOffer(void* data, wl_data_device*, wl_data_offer* offer) {
        auto& d = *static_cast<TDevice*>(data);
        d.offers.push_back(std::make_unique<TOffer>(offer));
        wl_data_offer_add_listener(offer, &kOfferListener, d.offers.back().get());
    }

    static void Format(void* data, wl_data_offer*, const char* format) {
        auto& offer = *static_cast<TOffer*>(data);
        const std::string_view name(format);
        if (name == kHtmlFormat) offer.html = true;
        const auto rank = [](const char* text) {
            return std::find(kTextFormats.begin(), kTextFormats.end(), text);
        };
        for (const char* text : kTextFormats) {
            // The first in kTextFormats wins, in whatever order the owner lists them.
            if (name == text && (!offer.textFormat || rank(text) < rank(offer.textFormat)))
                offer.textFormat = text;
        }
    }

    // The clipboard: every other offer goes (a drag's).
    static void NewSelection(void* data, wl_data_device*, wl_data_offer* offer) {
        auto& d = *static_cast<TDevice*>(data);
        std::erase_if(d.offers,
                      [&](const std::unique_ptr<TOffer>& o) { return o->offer != offer; });
        d.selection = d.offers.empty() ? nullptr : d.offers.front().get();
    }

    static constexpr wl_registry_listener kRegistryListener = {
        .global = Global,
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    static constexpr wl_data_device_listener kDeviceListener = {
        .data_offer = NewOffer,
        .enter = [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                    wl_data_offer*) {},
        .leave = [](void*, wl_data_device*) {},
        .motion = [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
        .drop = [](void*, wl_data_device*) {},
        .selection = NewSelection,
    };
    static constexpr wl_data_offer_listener kOfferListener = {
        .offer = Format,
        .source_actions = [](void*, wl_data_offer*, std::uint32_t) {},
        .action = [](void*, wl_data_offer*, std::uint32_t) {},
    };
};

std::unique_ptr<TWaylandSelection> TWaylandSelection::Open() {
    if (QGuiApplication::platformName() != QLatin1String("wayland") ||
        QGuiApplication::clipboard()->ownsClipboard())
        return nullptr;
    wl_display* display = QtDisplay();
    if (!display) return nullptr;
    auto device = std::make_unique<TDevice>(display);
    if (!device->queue || !device->Start() || !device->selection) return nullptr;
    return std::unique_ptr<TWaylandSelection>(new TWaylandSelection(std::move(device)));
}

TWaylandSelection::TWaylandSelection(std::unique_ptr<TDevice> device)
    : device_(std::move(device)) {}

TWaylandSelection::~TWaylandSelection() = default;

bool TWaylandSelection::OffersHtml() const {
    return device_->selection->html;
}

bool TWaylandSelection::OffersText() const {
    return device_->selection->textFormat != nullptr;
}

TClipboardText TWaylandSelection::ReadText(std::size_t limit,
                                           const TIncomingText::TArrived& arrived) {
    using enum TClipboardText::TOutcome;
    const char* format = device_->selection->textFormat;
    if (!format) return {kNoAnswer, {}};
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return {kNoAnswer, {}};
    const TDescriptor reader(ends[0]);
    {
        const TDescriptor writer(ends[1]);
        wl_data_offer_receive(device_->selection->offer, format, writer.Get());
        // The request carries a copy of the write end: the owner's is the only one left.
        wl_display_flush(device_->display);
    }
    // Wayland tells no size: the busy pointer once the text is seen to be large.
    std::optional<TBusyCursor> busy;
    qsizetype seen = 0;
    TIncomingText text(limit, [&](std::string_view piece) {
        arrived(piece);
        seen += static_cast<qsizetype>(piece.size());
        if (!busy && seen >= TBusyCursor::kLongWork) busy.emplace(seen);
    });
    std::vector<char> buffer(std::size_t{1} << 16);
    TClock::time_point deadline = TClock::now() + kAnswerTimeout;
    while (true) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) return {kNoAnswer, {}};
        pollfd descriptor{reader.Get(), POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return {kNoAnswer, {}};
        if (descriptor.revents == 0) continue;
        const ssize_t length = read(reader.Get(), buffer.data(), buffer.size());
        if (length == 0) return {kRead, text.Take()};
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return {kNoAnswer, {}};
        }
        if (!text.Add(std::string_view(buffer.data(), static_cast<std::size_t>(length))))
            return {kTooLarge, {}};
        deadline = TClock::now() + kAnswerTimeout;
    }
}
