#pragma once
// Small blocks kept for reuse: a block given back is kept by its size (in steps of 64 bytes, up
// to 2 KB) and handed out again for the next request of that size; larger ones go to the heap.
// Routine frames and their states, and tweens, come from here: a fight starts and ends them
// for every hit and every fall, and once it has had as many going at once as it ever will, it
// takes nothing new from the heap for them. Safe from any thread.
#include <cstddef>

namespace engine {

void* TakeBlock(std::size_t bytes);
// `bytes` as asked of TakeBlock.
void GiveBlock(void* p, std::size_t bytes) noexcept;

// For std::allocate_shared and containers: their storage as kept blocks.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
