#pragma once
// Counts the program's heap allocations. Linking CountingAllocator.cpp into a program replaces
// the global operator new and delete (every form) with ones that count each call, on every
// thread, and keep the bytes held; a program without it has no such counter to read.
#include <cstddef>
#include <cstdint>

namespace alloc_count {

// Calls of operator new (any form) since the program started.
std::uint64_t Allocations();
// Bytes held through operator new now, and the most held at once since the last ResetPeak.
std::size_t LiveBytes();
std::size_t PeakBytes();
void ResetPeak();

// True when the replaced operator new is the one this program calls: one allocation made here
// is seen by the counter. A counter that is not wired in would read a flat zero.
bool Counting();

// Called for each allocation while set (with its size), on the allocating thread; allocations
// the hook makes itself are counted but not reported to it again. nullptr clears it.
using Hook = void (*)(std::size_t bytes);
void SetHook(Hook hook);

// The allocations made between its construction and a call of count().
class Scope {
public:
    Scope() : start_(Allocations()) {}
    std::uint64_t count() const { return Allocations() - start_; }

private:
    std::uint64_t start_;
};

}  // namespace alloc_count
