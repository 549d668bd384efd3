#include "ui/WaylandSelection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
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

// The reader's data device, with the offers the compositor made it. It lives as long as the
// application object (whose children go before its connection to the compositor does), and its
// queue is dispatched only by Open.
class TWaylandSelection::TFollower : public QObject {
public:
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

    static TFollower* Instance() { return instance_; }

    explicit TFollower(wl_display* display)
        : QObject(qApp), display_(display), queue_(wl_display_create_queue(display)) {
        instance_ = this;
        // The registry on the reader's queue: its globals, and every object made from them,
        // come to this queue and no other.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
        registry_ = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        if (wl_display_roundtrip_queue(display_, queue_) < 0 || !manager_ || !seat_) return;
        device_ = wl_data_device_manager_get_data_device(manager_, seat_);
        wl_data_device_add_listener(device_, &kDeviceListener, this);
        wl_display_flush(display_);
    }

    ~TFollower() override {
        instance_ = nullptr;
        offers_.clear();
        if (device_) {
            if (wl_data_device_get_version(device_) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
                wl_data_device_release(device_);
            else
                wl_data_device_destroy(device_);
        }
        if (seat_) {
            if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
                wl_seat_release(seat_);
            else
                wl_seat_destroy(seat_);
        }
        if (manager_) wl_data_device_manager_destroy(manager_);
        wl_registry_destroy(registry_);
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
    TFollower(const TFollower&) = delete;
    TFollower& operator=(const TFollower&) = delete;

    wl_display* Display() const { return display_; }

    // The clipboard's offer as the compositor has told it up to now; null when there is none,
    // or no device to be told on.
    const TOffer* Selection() {
        if (!device_ || wl_display_roundtrip_queue(display_, queue_) < 0) return nullptr;
        return selection_;
    }

private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto& follower = *static_cast<TFollower*>(data);
        if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 &&
            !follower.manager_) {
            follower.manager_ = static_cast<wl_data_device_manager*>(wl_registry_bind(
                registry, name, &wl_data_device_manager_interface, std::min(version, 3U)));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !follower.seat_) {
            // The first seat, which Qt's clipboard follows too.
            follower.seat_ = static_cast<wl_seat*>(
                wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5U)));
        }
    }

    static void NewOffer(void* data, wl_data_device*, wl_data_offer* offer) {
        auto& follower = *static_cast<TFollower*>(data);
        follower.offers_.push_back(std::make_unique<TOffer>(offer));
        wl_data_offer_add_listener(offer, &kOfferListener, follower.offers_.back().get());
    }

    static void Format(void* data, wl_data_offer*, const char* format) {
        auto& offer = *static_cast<TOffer*>(data);
        const std::string_view name(format);
        if (name == kHtmlFormat) offer.html = true;
        for (const char* text : kTextFormats) {
            if (name != text) continue;
            // The first in kTextFormats wins, in whatever order the owner lists them.
            if (!offer.textFormat ||
                std::find(kTextFormats.begin(), kTextFormats.end(), offer.textFormat) >
                    std::find(kTextFormats.begin(), kTextFormats.end(), text))
                offer.textFormat = text;
        }
    }

    // The new clipboard: every other offer goes, the one before it and those of drags.
    static void NewSelection(void* data, wl_data_device*, wl_data_offer* offer) {
        auto& follower = *static_cast<TFollower*>(data);
        std::erase_if(follower.offers_,
                      [&](const std::unique_ptr<TOffer>& o) { return o->offer != offer; });
        follower.selection_ = follower.offers_.empty() ? nullptr : follower.offers_.front().get();
    }

    // A drag that left: its offer goes, the clipboard's stays.
    static void DragLeft(void* data, wl_data_device*) {
        auto& follower = *static_cast<TFollower*>(data);
        std::erase_if(follower.offers_, [&](const std::unique_ptr<TOffer>& o) {
            return o.get() != follower.selection_;
        });
    }

    static constexpr wl_registry_listener kRegistryListener = {
        .global = Global,
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    static constexpr wl_data_device_listener kDeviceListener = {
        .data_offer = NewOffer,
        .enter = [](void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                    wl_data_offer*) {},
        .leave = DragLeft,
        .motion = [](void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {},
        .drop = [](void*, wl_data_device*) {},
        .selection = NewSelection,
    };
    static constexpr wl_data_offer_listener kOfferListener = {
        .offer = Format,
        .source_actions = [](void*, wl_data_offer*, std::uint32_t) {},
        .action = [](void*, wl_data_offer*, std::uint32_t) {},
    };

    static inline TFollower* instance_ = nullptr;

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    wl_data_device_manager* manager_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_data_device* device_ = nullptr;
    std::vector<std::unique_ptr<TOffer>> offers_;
    const TOffer* selection_ = nullptr;
};

void TWaylandSelection::Follow() {
    if (TFollower::Instance() || QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    if (wl_display* display = QtDisplay()) new TFollower(display);
}

std::unique_ptr<TWaylandSelection> TWaylandSelection::Open() {
    TFollower* follower = TFollower::Instance();
    if (!follower || QGuiApplication::clipboard()->ownsClipboard()) return nullptr;
    const TFollower::TOffer* offer = follower->Selection();
    if (!offer) return nullptr;
    std::unique_ptr<TWaylandSelection> selection(new TWaylandSelection);
    selection->display_ = follower->Display();
    selection->offer_ = offer->offer;
    selection->offersHtml_ = offer->html;
    selection->textFormat_ = offer->textFormat;
    return selection;
}

TClipboardText TWaylandSelection::ReadText(std::size_t limit,
                                           const TIncomingText::TArrived& arrived) {
    using enum TClipboardText::TOutcome;
    if (!textFormat_) return {kNoAnswer, {}};
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return {kNoAnswer, {}};
    const TDescriptor pipe(ends[0]);
    {
        const TDescriptor writer(ends[1]);
        wl_data_offer_receive(offer_, textFormat_, writer.Get());
        // The request carries a copy of the write end: the owner's is the only one left.
        wl_display_flush(display_);
    }
    // Wayland tells no size: the busy pointer from the start.
    const TBusyCursor busy(TBusyCursor::kLongWork);
    TIncomingText text(limit, arrived);
    std::vector<char> buffer(std::size_t{1} << 16);
    TClock::time_point deadline = TClock::now() + kAnswerTimeout;
    while (true) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) return {kNoAnswer, {}};
        pollfd descriptor{pipe.Get(), POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return {kNoAnswer, {}};
        if (descriptor.revents == 0) continue;
        const ssize_t length = read(pipe.Get(), buffer.data(), buffer.size());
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
