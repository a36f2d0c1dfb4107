/*
 * Every form of operator new ends in Allocate or AllocateAligned, which take memory from malloc or
 * posix_memalign and hand it to Counted; every form of operator delete ends in Release. Counted
 * raises the totals and calls the hook, while Release lowers only the live bytes, so frees leave
 * the allocation count alone. The totals are separate relaxed atomics: two of them read together
 * while other threads allocate need not belong to the same moment.
 */
#include "tests/support/CountingAllocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace alloc_count {

namespace {

// Constant-initialised, so they are ready before the static constructors of other files start to
// allocate.
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<Hook> hook{nullptr};
thread_local bool inHook = false;

// Adds the block's usable size, not n, because Release can ask malloc for the same figure again
// and needs no size stored beside the block.
void Counted(void* p, std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t size = malloc_usable_size(p);
    const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak. With live 300 and peak 200, if another thread stores 350
    // first, peak becomes 350 and the loop ends without lowering it.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    // A hook that allocates comes back here; inHook keeps it from calling itself without end. The
    // hook gets the size asked for, not the usable size.
    if (Hook h = hook.load(std::memory_order_relaxed); h && !inHook) {
        inHook = true;
        h(n);
        inHook = false;
    }
}

void* Allocate(std::size_t n) {
    // malloc(0) may return null, which the next line would take for a failure.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Counted(p, n);
    return p;
}

void* AllocateAligned(std::size_t n, std::align_val_t align) {
    // posix_memalign refuses alignments smaller than a pointer, so 4 becomes 8 where pointers have
    // 8 bytes.
    const std::size_t a =
        static_cast<std::size_t>(align) < sizeof(void*) ? sizeof(void*) : static_cast<std::size_t>(align);
    void* p = nullptr;
    if (posix_memalign(&p, a, n ? n : 1) != 0) throw std::bad_alloc();
    Counted(p, n);
    return p;
}

// The size has to be read before free gives the block up. free also takes blocks from
// posix_memalign, so one path serves both kinds.
void Release(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

std::uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }
std::size_t LiveBytes() { return liveBytes.load(std::memory_order_relaxed); }
std::size_t PeakBytes() { return peakBytes.load(std::memory_order_relaxed); }
void ResetPeak() { peakBytes.store(LiveBytes(), std::memory_order_relaxed); }
void SetHook(Hook h) { hook.store(h, std::memory_order_relaxed); }

bool Counting() {
    const std::uint64_t before = Allocations();
    // Through a volatile pointer: the compiler may not drop the pair as unused.
    int* volatile probe = new int(1);
    delete probe;
    // Greater, not exactly one more, since other threads may allocate in between.
    return Allocations() > before;
}

}  // namespace alloc_count

void* operator new(std::size_t n) { return alloc_count::Allocate(n); }
void* operator new[](std::size_t n) { return alloc_count::Allocate(n); }
// The catch turns the throw into null; an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return alloc_count::AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return alloc_count::AllocateAligned(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::AllocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return alloc_count::AllocateAligned(n, a);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* p) noexcept { alloc_count::Release(p); }
void operator delete[](void* p) noexcept { alloc_count::Release(p); }
void operator delete(void* p, std::size_t) noexcept { alloc_count::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { alloc_count::Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { alloc_count::Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { alloc_count::Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { alloc_count::Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alloc_count::Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { alloc_count::Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { alloc_count::Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { alloc_count::Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { alloc_count::Release(p); }
