// The counting allocator: a program linked with the orva_counting_allocator library has
// its global operator new and delete replaced by ones that count every allocation
// (every form of operator new, array, aligned and nothrow ones included) and then
// allocate as before, with malloc. A test or benchmark reads the count before and after
// what it measures:
//
//   const std::size_t before = orva::counting::allocations();
//   panel->notify(record.data(), orva_button);
//   EXPECT_EQ(orva::counting::allocations() - before, 0u);
//
// While an uncounted object lives on a thread, that thread's allocations are not
// counted: a test host wraps its own bookkeeping in one, so that only the component's
// allocations are counted. The count is shared by all threads; the scope is per thread.
#pragma once

#include <cstddef>

namespace orva::counting {

// Allocations counted since the program started.
std::size_t allocations();

class uncounted {
public:
    uncounted();
    uncounted(const uncounted&) = delete;
    uncounted& operator=(const uncounted&) = delete;
    ~uncounted();
};

}  // namespace orva::counting
