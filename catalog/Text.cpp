#include "catalog/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

#include "catalog/HugePages.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define PRINTER_CATALOG_MMAP 1
#endif

namespace {

constexpr std::size_t kHugePage = kHugePageBytes;
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;

std::uint32_t CheckedSize(std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("text of 4 GiB or more");
    }
    return static_cast<std::uint32_t>(size);
}

char* CopyToHeap(std::string_view text) {
    if (text.empty()) return nullptr;
    char* data = new char[text.size()];
    std::memcpy(data, text.data(), text.size());
    return data;
}

struct TBlock {
    char* base;
    std::size_t capacity;
    std::size_t used;
    std::size_t texts;
    bool mapped;
};

// Each new block is at least as large as all the blocks before it together, so a few dozen
// slots are more than any address space can fill. Constant-initialised and never destroyed:
// texts may outlive every other static object.
constexpr int kMaxBlocks = 48;

struct TArenaState {
    TBlock blocks[kMaxBlocks];
    int current = -1;  // the block being filled, -1 for none
    std::size_t used;
    std::size_t live;
    std::size_t reserved;
};

constinit TArenaState arena{};

void FreeBlock(int index) {
    TBlock& block = arena.blocks[index];
#ifdef PRINTER_CATALOG_MMAP
    if (block.mapped) {
        munmap(block.base, block.capacity);
    } else {
        std::free(block.base);
    }
#else
    std::free(block.base);
#endif
    arena.used -= block.used;
    arena.reserved -= block.capacity;
    if (arena.current == index) arena.current = -1;
    block = TBlock{};
}

int OpenBlock(std::size_t capacity) {
    int index = -1;
    for (int i = 0; i < kMaxBlocks; ++i) {
        if (arena.blocks[i].base == nullptr) {
            index = i;
            break;
        }
    }
    if (index < 0) throw std::bad_alloc();
    capacity = std::max(capacity, kFirstBlock);
    TBlock block{};
#ifdef PRINTER_CATALOG_MMAP
    if (capacity >= kHugePage) {
        capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        void* base =
            mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::bad_alloc();
        AdviseHugePages(base, capacity);
        block.base = static_cast<char*>(base);
        block.mapped = true;
    }
#endif
    if (block.base == nullptr) {
        block.base = static_cast<char*>(std::malloc(capacity));
        if (block.base == nullptr) throw std::bad_alloc();
    }
    block.capacity = capacity;
    arena.blocks[index] = block;
    arena.reserved += capacity;
    // The block it replaces keeps its texts; it goes once they have all gone.
    if (arena.current >= 0 && arena.blocks[arena.current].texts == 0) FreeBlock(arena.current);
    arena.current = index;
    return index;
}

// Room for `size` bytes of `texts` texts in the current block, opening a new one when it is full.
char* Allocate(std::size_t size, std::uint32_t& blockNumber, std::size_t texts = 1) {
    int index = arena.current;
    if (index < 0 || arena.blocks[index].capacity - arena.blocks[index].used < size) {
        index = OpenBlock(std::max(size, arena.reserved));
    }
    TBlock& block = arena.blocks[index];
    char* data = block.base + block.used;
    block.used += size;
    block.texts += texts;
    arena.used += size;
    arena.live += size;
    blockNumber = static_cast<std::uint32_t>(index + 1);
    return data;
}

void Drop(std::uint32_t blockNumber, std::size_t size) noexcept {
    const int index = static_cast<int>(blockNumber) - 1;
    TBlock& block = arena.blocks[index];
    arena.live -= size;
    if (--block.texts == 0) FreeBlock(index);
}

}  // namespace

TText::TText(std::string_view text) : size_(CheckedSize(text.size())) {
    data_ = CopyToHeap(text);
}

TText& TText::operator=(const TText& other) {
    if (this != &other) *this = TText(other.View());
    return *this;
}

TText& TText::operator=(TText&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) Release();
        data_ = other.data_;
        size_ = other.size_;
        block_ = other.block_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.block_ = 0;
    }
    return *this;
}

void TText::Release() noexcept {
    if (block_ != 0) {
        Drop(block_, size_);
    } else {
        delete[] data_;
    }
    data_ = nullptr;
    size_ = 0;
    block_ = 0;
}

std::ostream& operator<<(std::ostream& out, const TText& text) {
    return out << text.View();
}

void TTextArena::Assign(TText& slot, std::string_view text) {
    const std::uint32_t size = CheckedSize(text.size());
    if (size == 0) {
        if (slot.data_ != nullptr) slot.Release();
        return;
    }
    if (slot.block_ != 0 && size <= slot.size_) {
        // The slot's bytes are its own: overwrite them and give back the rest.
        std::memmove(slot.data_, text.data(), size);
        arena.live -= slot.size_ - size;
        slot.size_ = size;
        return;
    }
    std::uint32_t block = 0;
    char* data = Allocate(size, block);
    std::memcpy(data, text.data(), size);  // before releasing: `text` may be the slot's own
    if (slot.data_ != nullptr) slot.Release();
    slot.data_ = data;
    slot.size_ = size;
    slot.block_ = block;
}

void TTextArena::AssignEmpty(std::span<TText* const> slots,
                             std::span<const std::string_view> texts) {
    std::size_t total = 0;
    std::size_t count = 0;
    bool adjacent = true;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (slots[i]->data_ != nullptr) {
            for (std::size_t j = 0; j < texts.size(); ++j) Assign(*slots[j], texts[j]);
            return;
        }
        total += CheckedSize(texts[i].size());
        count += texts[i].empty() ? 0 : 1;
        if (i > 0)
            adjacent = adjacent && texts[i].data() == texts[i - 1].data() + texts[i - 1].size();
    }
    if (count == 0) return;
    CheckedSize(total);
    std::uint32_t block = 0;
    char* data = Allocate(total, block, count);
    if (adjacent) std::memcpy(data, texts[0].data(), total);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t size = texts[i].size();
        if (size == 0) continue;
        if (!adjacent) std::memcpy(data, texts[i].data(), size);
        slots[i]->data_ = data;
        slots[i]->size_ = static_cast<std::uint32_t>(size);
        slots[i]->block_ = block;
        data += size;
    }
}

void TTextArena::Renew(TText& slot) {
    if (slot.block_ == 0 || static_cast<int>(slot.block_) - 1 == arena.current) return;
    const std::uint32_t size = slot.size_;
    std::uint32_t block = 0;
    char* data = Allocate(size, block);
    std::memcpy(data, slot.data_, size);
    Drop(slot.block_, size);
    slot.data_ = data;
    slot.block_ = block;
}

void TTextArena::StartCompaction() {
    // One block that holds every live text, so that Renew empties all the others. Opening it
    // frees the block being filled if that holds no text.
    if (arena.live > 0) {
        OpenBlock(arena.live + arena.live / 8);
        return;
    }
    if (arena.current >= 0 && arena.blocks[arena.current].texts == 0) FreeBlock(arena.current);
    arena.current = -1;
}

std::size_t TTextArena::UsedBytes() {
    return arena.used;
}

std::size_t TTextArena::LiveBytes() {
    return arena.live;
}

std::size_t TTextArena::ReservedBytes() {
    return arena.reserved;
}
