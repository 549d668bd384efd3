// A text that its holder owns, as a value: copying a TText copies its characters, and changing
// or destroying one never touches another. The search's snapshot keeps the texts of its records
// in one arena of large blocks instead of a heap block per text; any other TText has its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

class TText {
public:
    TText() = default;
    // Copies the characters. Throws std::length_error for a text of 4 GiB or more. Implicit on
    // purpose: a TText is a value string, passed wherever a literal or a std::string is.
    TText(std::string_view text);    // NOLINT(google-explicit-constructor): a value string
    TText(const char* text);         // NOLINT(google-explicit-constructor): from a literal
    TText(const std::string& text);  // NOLINT(google-explicit-constructor): a value string
    TText(const TText& other) : TText(other.View()) {}
    TText(TText&& other) noexcept : data_(other.data_), size_(other.size_), block_(other.block_) {
        other.data_ = nullptr;
        other.size_ = 0;
        other.block_ = 0;
    }
    TText& operator=(const TText& other);
    TText& operator=(TText&& other) noexcept;
    ~TText() {
        if (data_ != nullptr) Release();
    }

    std::string_view View() const { return {data_, size_}; }
    // NOLINTNEXTLINE(google-explicit-constructor): read wherever a std::string_view is taken
    operator std::string_view() const { return View(); }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    friend bool operator==(const TText& text, const TText& other) {
        return text.View() == other.View();
    }
    friend bool operator==(const TText& text, std::string_view other) {
        return text.View() == other;
    }
    friend bool operator==(const TText& text, const std::string& other) {
        return text.View() == other;
    }
    friend bool operator==(const TText& text, const char* other) { return text.View() == other; }

private:
    friend class TTextArena;

    void Release() noexcept;

    char* data_ = nullptr;
    std::uint32_t size_ = 0;
    // 0: the characters are a heap block of this text's own; n: they lie in block n of the arena.
    std::uint32_t block_ = 0;
};

inline TText::TText(const char* text) : TText(std::string_view(text)) {}
inline TText::TText(const std::string& text) : TText(std::string_view(text)) {}

std::ostream& operator<<(std::ostream& out, const TText& text);

// The storage of the snapshot's texts: blocks that grow geometrically, the large ones mapped with
// huge pages where the kernel offers them. A block is freed once the last text in it is gone, so
// a text held anywhere stays valid. An edit that lengthens a text leaves its old bytes unused;
// StartCompaction and Renew move the live texts together and free the blocks they leave.
class TTextArena {
public:
    // Makes `slot` hold `text`, its characters in the arena: over the slot's own arena bytes
    // when the new text fits in them, else in fresh ones.
    static void Assign(TText& slot, std::string_view text);
    // Assign for slots that are all empty, in one piece of the arena: the way to fill a new
    // record. Texts that lie back to back, as a table row's do, are copied in one go.
    static void AssignEmpty(std::span<TText* const> slots, std::span<const std::string_view> texts);
    // Moves `slot`'s characters into the block being filled now, when they lie in another.
    static void Renew(TText& slot);
    // Closes the block being filled: the next Assign opens a new block sized for all the live
    // texts, so that Renew can move every text out of the older blocks and free them.
    static void StartCompaction();

    // Bytes handed out in blocks that still exist, and the bytes of the texts living in them.
    static std::size_t UsedBytes();
    static std::size_t LiveBytes();
    // Bytes of every block, whether handed out yet or not.
    static std::size_t ReservedBytes();
    // The waste that StartCompaction should end, once it passes the live bytes by this much.
    static constexpr std::size_t kWasteAllowance = std::size_t{64} << 10;
};
