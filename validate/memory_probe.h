// What the validator can tell about the component's heap, in two builds:
//
// - A plain build interposes the global operator new and delete (every form) for the
//   whole process, the loaded component included, and counts the blocks they hand out
//   and take back while counting is on. liveBlocks() after a construct/destroy cycle,
//   compared with the one before, shows growth.
// - A build with AddressSanitizer leaves the allocator to the sanitizer: leakCheck()
//   runs LeakSanitizer at once, and freed memory is recognised by its poisoning.
//
// watchRelease(p) then released() says whether the block at p went back to the heap
// since, in either build (operator delete in the plain one).
//
// Only the component's code is counted: calls into it run inside a ComponentCode scope,
// and the host's code it calls back runs inside a HostCode scope, so that neither the
// checking host's allocations nor the check's own look like the component's. One thread.
#pragma once

#include <cstdint>

namespace orva::validate {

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

// Runs LeakSanitizer now; true when it found leaks (its report is on standard error).
bool leakCheck();

}  // namespace orva::validate
