#include "validate/memory_probe.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Present when the sanitizer runtime is linked in; null otherwise.
extern "C" int __asan_address_is_poisoned(const volatile void* address) __attribute__((weak));
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace orva::validate {

namespace {
bool counting = false;
int componentDepth = 0;
int hostDepth = 0;
std::int64_t live = 0;
const void* watched = nullptr;
bool watchedReleased = false;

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
#else
bool allocationCounting() { return true; }

namespace detail {
void* allocate(std::size_t size, std::size_t alignment) {
    if (size == 0) {
        size = 1;
    }
    void* block = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        if (::posix_memalign(&block, alignment, size) != 0) {
            block = nullptr;
        }
    } else {
        block = std::malloc(size);
    }
    if (block != nullptr) {
        counted(1);
    }
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    if (block == watched) {
        watchedReleased = true;
    }
    counted(-1);
    std::free(block);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = allocate(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
}  // namespace detail
#endif

}  // namespace orva::validate

#ifndef ORVA_VALIDATE_SANITIZED
// The interposed global allocation functions, exported from the validator so that the
// component library's references bind to them.
#define ORVA_EXPORTED __attribute__((visibility("default")))
using orva::validate::detail::allocate;
using orva::validate::detail::allocateOrThrow;
using orva::validate::detail::release;
constexpr std::size_t plain = alignof(std::max_align_t);

ORVA_EXPORTED void* operator new(std::size_t size) { return allocateOrThrow(size, plain); }
ORVA_EXPORTED void* operator new[](std::size_t size) { return allocateOrThrow(size, plain); }
ORVA_EXPORTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, plain); }
ORVA_EXPORTED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, plain); }
ORVA_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVA_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocateOrThrow(size, static_cast<std::size_t>(alignment));
}
ORVA_EXPORTED void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
ORVA_EXPORTED void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(alignment));
}
ORVA_EXPORTED void operator delete(void* block) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block) noexcept { release(block); }
ORVA_EXPORTED void operator delete(void* block, std::size_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block, std::size_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
ORVA_EXPORTED void operator delete(void* block, std::align_val_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
ORVA_EXPORTED void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
ORVA_EXPORTED void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
#endif
