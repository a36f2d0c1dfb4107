/*
 * Keeps freed blocks in 32 singly linked lists, one per 64-byte size class, all under one mutex. A
 * request rounds its size up to a class and pops that list's head, or goes to the heap when the
 * list is empty. Giving back pushes onto the list worked out from `bytes`, so both calls must be
 * told the same size.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

namespace engine {

namespace {
constexpr std::size_t kStep = 64, kClasses = 32;  // blocks of 64, 128, ... 2048 bytes

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex lock;
    std::array<FreeBlock*, kClasses> free{};
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: blocks may come back while the program exits
    return *pool;
}

// 1 to 64 bytes give 0, 65 gives 1 and 2048 gives 31; zero counts as one byte.
std::size_t ClassOf(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) + kStep - 1) / kStep - 1; }
}  // namespace

void* TakeBlock(std::size_t bytes) {
    const std::size_t k = ClassOf(bytes);
    if (k >= kClasses) return ::operator new(bytes);
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        if (FreeBlock* b = pool.free[k]) {
            pool.free[k] = b->next;
            return b;
        }
    }
    // The full class size, not `bytes`: the block may later serve a larger request of its class.
    return ::operator new((k + 1) * kStep);
}

void GiveBlock(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const std::size_t k = ClassOf(bytes);
    if (k >= kClasses) {
        ::operator delete(p);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[k];
    pool.free[k] = b;
}

}  // namespace engine
