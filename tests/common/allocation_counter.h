/*
 * allocation_counter.h: global operator new and delete that count the heap
 * blocks taken while `counting` is set, for the tests that a frame allocates
 * nothing.  Include it in exactly one file of a test executable: it replaces
 * the global operators of that executable.
 */
#pragma once

#include <cstdlib>
#include <new>

namespace allocation_counter {
inline bool counting = false;
inline long allocations = 0;
}  // namespace allocation_counter

// The replacements pair malloc with free themselves; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (allocation_counter::counting) ++allocation_counter::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
