#pragma once
// Contacts step by step: the pairs found this step against those of the last one give the
// Enter, Stay and Exit events, sorted by the colliders' registration order so every run
// delivers them in the same order.
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

class ContactTracker {
public:
    struct Pair {
        std::uint64_t a = 0, b = 0;  // registration serials, a < b
        Collider* ca = nullptr;
        Collider* cb = nullptr;
        int payload = -1;  // index of extra data gathered this step, or -1
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Pair pair;
    };

    // A pair touching in this step (any order; repeats are merged, the first payload kept).
    void Add(std::uint64_t sa, Collider* ca, std::uint64_t sb, Collider* cb, int payload = -1);
    // Ends the step: the events in order, and this step's pairs become the last step's. The list
    // is the tracker's own and holds until the next step ends.
    const std::vector<Event>& Advance();
    // Takes every pair that names `c` out of the last step's pairs and returns them.
    std::vector<Pair> Forget(const Collider* c);
    // Room for `pairs` pairs a step in every list (twice that, once one falls short), so that
    // lists grow when what may touch grows, not step by step as contacts come.
    void Reserve(std::size_t pairs);
    // Whether a pair of the last step names `c`.
    bool Names(const Collider* c) const;

    const std::vector<Pair>& last() const { return last_; }
    void Clear();

private:
    std::vector<Pair> last_;
    std::vector<Pair> current_;
    std::vector<Event> events_;
    std::vector<Pair> sorted_;          // the step's pairs in order, kept for its storage
    std::vector<std::uint32_t> order_;  // places in the step's list, sorted
};

}  // namespace engine
