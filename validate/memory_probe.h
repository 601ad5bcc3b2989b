// What the validator can tell about the component's heap, in two builds:
//
// - A plain build interposes the C allocator (malloc, calloc, realloc, free, the
//   aligned forms and malloc_usable_size) for the whole process, the loaded component
//   included; operator new and delete reach it through the C++ runtime. Every block
//   gets a header before it (its size and a mark) and a guard zone after it, filled
//   with guardFill. free() checks both: a block written past its end, or a pointer
//   freed that no allocation handed out, is noted as a heap breach (at most
//   heapBreachLimit are kept; the allocator never allocates for itself). While counting
//   is on it counts the blocks the component's code takes and gives back;
//   liveBlocks() after a construct/destroy cycle, compared with the one before, shows
//   growth.
// - A build with AddressSanitizer leaves the allocator to the sanitizer: leakCheck()
//   runs LeakSanitizer at once, freed memory is recognised by its poisoning, and the
//   sanitizer itself reports what the guard zones would.
//
// watchRelease(p) then released() says whether the block at p went back to the heap
// since, in either build.
//
// Only the component's code is counted: calls into it run inside a ComponentCode scope,
// and the host's code it calls back runs inside a HostCode scope, so that neither the
// checking host's allocations nor the check's own look like the component's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orva::validate {

// Fills the guard zone after every heap block.
inline constexpr unsigned char guardFill = 0xA5;
inline constexpr std::size_t heapBreachLimit = 32;

// True in the plain build, where the allocator is interposed.
bool allocationCounting();
// True when LeakSanitizer is in the process (the validator was built with it).
bool leakSanitizer();

void startCounting();
void stopCounting();
// Blocks the component's code took minus those it gave back while counting was on.
std::int64_t liveBlocks();

class ComponentCode {
public:
    ComponentCode();
    ~ComponentCode();
    ComponentCode(const ComponentCode&) = delete;
    ComponentCode& operator=(const ComponentCode&) = delete;
};

class HostCode {
public:
    HostCode();
    ~HostCode();
    HostCode(const HostCode&) = delete;
    HostCode& operator=(const HostCode&) = delete;
};

void watchRelease(const void* block);
bool released();

// The size asked for the heap block that starts at `p`, when p is the start of a live
// block of the interposed allocator; nothing otherwise (and always in a sanitized build).
std::optional<std::size_t> heapBlockSize(const void* p);
// When the guard zone after the block at `p` was overwritten: "written N bytes past its
// M-byte allocation"; the zone is then filled again, so that free() does not note it too.
std::optional<std::string> heapBlockDamage(const void* p);
// The heap breaches free() noted since the last call, e.g.
// "a heap block of 4 bytes was written 1 byte past its end (found when it was freed)".
std::vector<std::string> takeHeapBreaches();

// Runs LeakSanitizer now; true when it found leaks (its report is on standard error).
bool leakCheck();

}  // namespace orva::validate
