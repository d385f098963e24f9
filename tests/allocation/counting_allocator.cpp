/*
 * Replaces the global operator new and delete of the executable it is linked into, adding each
 * request to two shared counters before passing it to the C library. Plain and aligned blocks take
 * separate paths, and a delete must release a block by the path that supplied it. The totals only
 * grow, as no delete lowers them, so the cost of a stretch of code is the difference between two
 * readings.
 */
#include "allocation/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant initialization makes both counters usable by a new that runs during the static
// initialization of another source file.
std::atomic<std::size_t> calls{0};
std::atomic<std::size_t> bytes{0};

// The request is counted before malloc runs, so a failed one counts too.
void* allocate(std::size_t size) {
  calls.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(size, std::memory_order_relaxed);
  // malloc(0) may return null, which orThrow would take for a failure; new must return a real
  // pointer for size 0.
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  calls.fetch_add(1, std::memory_order_relaxed);
  bytes.fetch_add(size, std::memory_order_relaxed);
  // For size 100 and alignment 64 the rounding below gives 163 / 64 * 64 = 128, while the counter
  // has received 100. Size 0 rounds to 0 and takes one full alignment instead.
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment; Windows' C library has
  // none, and its own aligned blocks must be freed by their own function.
  const std::size_t rounded = (size + align - 1) / align * align;
#ifdef _WIN32
  return _aligned_malloc(rounded == 0 ? align : rounded, align);
#else
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
}

void freeAligned(void* p) {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

// Used by the throwing forms only; the nothrow forms hand the null pointer to their caller.
void* orThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace ringfold::allocation {

AllocationCount allocationsSoFar() {
  // Two separate loads: while other threads allocate, the pair may not belong to one moment.
  return {calls.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)};
}

}  // namespace ringfold::allocation

// The replaced global allocation functions. Every form of new counts; every delete frees what
// the matching new took from malloc or the aligned allocation.
void* operator new(std::size_t size) {
  return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
  return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return orThrow(allocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return orThrow(allocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAligned(size, a);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
// The size is not needed, since free finds the block's extent itself.
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
// Called when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  freeAligned(p);
}
