#include "validate/memory_probe.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Present when the sanitizer runtime is linked in; null otherwise.
// NOLINTBEGIN(bugprone-reserved-identifier): the sanitizer's and the C library's own names
extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));
// NOLINTEND(bugprone-reserved-identifier)

namespace orva::validate {

namespace {
std::atomic<bool> counting{false};
std::atomic<int> componentDepth{0};
std::atomic<int> hostDepth{0};
std::atomic<std::int64_t> live{0};
std::atomic<const void*> watched{nullptr};
std::atomic<bool> watchedReleased{false};

[[maybe_unused]] void counted(std::int64_t change) {
    if (counting && componentDepth > 0 && hostDepth == 0) {
        live += change;
    }
}
}  // namespace

bool leakSanitizer() { return __lsan_do_recoverable_leak_check != nullptr; }

void startCounting() {
    live = 0;
    counting = true;
}
void stopCounting() { counting = false; }
std::int64_t liveBlocks() { return live; }

ComponentCode::ComponentCode() { ++componentDepth; }
ComponentCode::~ComponentCode() { --componentDepth; }
HostCode::HostCode() { ++hostDepth; }
HostCode::~HostCode() { --hostDepth; }

void watchRelease(const void* block) {
    watched = block;
    watchedReleased = false;
}

bool released() {
    if (__asan_address_is_poisoned != nullptr) {
        return watched != nullptr && __asan_address_is_poisoned(watched) != 0;
    }
    return watchedReleased;
}

bool leakCheck() { return leakSanitizer() && __lsan_do_recoverable_leak_check() != 0; }

#ifdef ORVA_VALIDATE_SANITIZED
bool allocationCounting() { return false; }
std::optional<std::size_t> heapBlockSize(const void*) { return std::nullopt; }
std::optional<std::string> heapBlockDamage(const void*) { return std::nullopt; }
std::vector<std::string> takeHeapBreaches() { return {}; }
#else
bool allocationCounting() { return true; }

namespace detail {

extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier): the C library's allocator under our own
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_memalign(std::size_t alignment, std::size_t size);
// NOLINTEND(bugprone-reserved-identifier)
}

// Before every block; 16 bytes on every platform, so that blocks keep malloc's alignment.
struct Header {
    std::uint64_t size;    // asked for
    std::uint32_t offset;  // from the start of what the C library gave to the block
    std::uint32_t mark;    // liveMark mixed with the block's address; freedMark once freed
};
static_assert(sizeof(Header) == 16);
constexpr std::size_t guardSize = 16;
constexpr std::uint32_t liveMark = 0x6f72760au;
constexpr std::uint32_t freedMark = 0x66726565u;

std::uint32_t markOf(const void* block) {
    return liveMark ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block) >> 4);
}

Header* headerOf(const void* block) {
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(Header));
}

bool ours(const void* block) { return block != nullptr && headerOf(block)->mark == markOf(block); }

// How many guard bytes past the end were overwritten (0 when intact).
std::size_t overwritten(const void* block) {
    const auto* guard = static_cast<const unsigned char*>(block) + headerOf(block)->size;
    for (std::size_t i = guardSize; i > 0; --i) {
        if (guard[i - 1] != guardFill) {
            return i;
        }
    }
    return 0;
}

// The breaches free() noted, kept without allocating.
struct Breaches {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    char texts[heapBreachLimit][160];
    std::size_t count = 0;
    std::size_t dropped = 0;
};
Breaches breaches;

template <typename... Args>
void noteBreach(const char* format, Args... args) {
    while (breaches.busy.test_and_set(std::memory_order_acquire)) {
    }
    if (breaches.count < heapBreachLimit) {
        std::snprintf(breaches.texts[breaches.count++], sizeof breaches.texts[0], format, args...);
    } else {
        ++breaches.dropped;
    }
    breaches.busy.clear(std::memory_order_release);
}

void* place(void* raw, std::size_t offset, std::size_t size) {
    if (raw == nullptr) {
        return nullptr;
    }
    char* block = static_cast<char*>(raw) + offset;
    Header* header = headerOf(block);
    header->size = size;
    header->offset = static_cast<std::uint32_t>(offset);
    header->mark = markOf(block);
    std::memset(block + size, guardFill, guardSize);
    counted(1);
    return block;
}

void* allocate(std::size_t size) {
    if (size > SIZE_MAX - sizeof(Header) - guardSize) {
        errno = ENOMEM;
        return nullptr;
    }
    return place(__libc_malloc(sizeof(Header) + size + guardSize), sizeof(Header), size);
}

void* allocateAligned(std::size_t alignment, std::size_t size) {
    if (alignment <= sizeof(Header)) {
        return allocate(size);
    }
    if (size > SIZE_MAX - alignment - guardSize || alignment > UINT32_MAX) {
        errno = ENOMEM;
        return nullptr;
    }
    return place(__libc_memalign(alignment, alignment + size + guardSize), alignment, size);
}

void release(void* block) {
    if (block == nullptr) {
        return;
    }
    Header* header = headerOf(block);
    if (header->mark != markOf(block)) {
        // Not freed: giving the C library a pointer it never handed out corrupts its heap.
        noteBreach("free() of %p, %s", block,
                   header->mark == freedMark ? "a block freed before" : "which no allocation handed out");
        return;
    }
    if (const std::size_t past = overwritten(block); past > 0) {
        noteBreach("a heap block of %llu bytes was written %zu byte%s past its end (found when it was freed)",
                   static_cast<unsigned long long>(header->size), past, past == 1 ? "" : "s");
    }
    if (block == watched) {
        watchedReleased = true;
    }
    counted(-1);
    header->mark = freedMark;
    __libc_free(static_cast<char*>(block) - header->offset);
}

void* resize(void* block, std::size_t size) {
    if (block == nullptr) {
        return allocate(size);
    }
    if (size == 0) {
        release(block);
        return nullptr;
    }
    if (!ours(block)) {
        noteBreach("realloc() of %p, which no allocation handed out", block);
        return nullptr;
    }
    void* moved = allocate(size);
    if (moved != nullptr) {
        std::memcpy(moved, block, std::min<std::size_t>(size, static_cast<std::size_t>(headerOf(block)->size)));
        release(block);
    }
    return moved;
}

}  // namespace detail

std::optional<std::size_t> heapBlockSize(const void* p) {
    if (!detail::ours(p)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(detail::headerOf(p)->size);
}

std::optional<std::string> heapBlockDamage(const void* p) {
    if (!detail::ours(p)) {
        return std::nullopt;
    }
    const std::size_t past = detail::overwritten(p);
    if (past == 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(detail::headerOf(p)->size);
    std::memset(const_cast<char*>(static_cast<const char*>(p)) + size, guardFill, detail::guardSize);
    return "written " + std::to_string(past) + " byte" + (past == 1 ? "" : "s") + " past its " + std::to_string(size) +
           "-byte allocation";
}

std::vector<std::string> takeHeapBreaches() {
    auto& kept = detail::breaches;
    while (kept.busy.test_and_set(std::memory_order_acquire)) {
    }
    const std::size_t count = kept.count;
    const std::size_t dropped = kept.dropped;
    char texts[heapBreachLimit][160];
    std::memcpy(texts, kept.texts, sizeof texts);
    kept.count = 0;
    kept.dropped = 0;
    kept.busy.clear(std::memory_order_release);
    std::vector<std::string> breaches(texts, texts + count);
    if (dropped > 0) {
        breaches.push_back(std::to_string(dropped) + " more heap breaches");
    }
    return breaches;
}
#endif

}  // namespace orva::validate

#ifndef ORVA_VALIDATE_SANITIZED
// The interposed C allocator, exported from the validator so that the C library, the
// C++ runtime and the component library all bind to it.
#define ORVA_EXPORTED extern "C" __attribute__((visibility("default")))
using namespace orva::validate::detail;

ORVA_EXPORTED void* malloc(std::size_t size) noexcept { return allocate(size); }
ORVA_EXPORTED void free(void* block) noexcept { release(block); }
ORVA_EXPORTED void* calloc(std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* block = allocate(count * size);
    if (block != nullptr) {
        std::memset(block, 0, count * size);
    }
    return block;
}
ORVA_EXPORTED void* realloc(void* block, std::size_t size) noexcept { return resize(block, size); }
ORVA_EXPORTED void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return resize(block, count * size);
}
ORVA_EXPORTED void* memalign(std::size_t alignment, std::size_t size) noexcept {
    return allocateAligned(alignment, size);
}
ORVA_EXPORTED void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    return allocateAligned(alignment, size);
}
ORVA_EXPORTED int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* made = allocateAligned(alignment, size);
    if (made == nullptr) {
        return ENOMEM;
    }
    *block = made;
    return 0;
}
ORVA_EXPORTED void* valloc(std::size_t size) noexcept {
    return allocateAligned(static_cast<std::size_t>(getpagesize()), size);
}
ORVA_EXPORTED void* pvalloc(std::size_t size) noexcept {
    const auto page = static_cast<std::size_t>(getpagesize());
    return allocateAligned(page, (size + page - 1) / page * page);
}
ORVA_EXPORTED std::size_t malloc_usable_size(void* block) noexcept {
    return ours(block) ? static_cast<std::size_t>(headerOf(block)->size) : 0;
}
#endif
