/*
 * Turns the pairs gathered during a step into Enter, Stay and Exit events. Add collects pairs in
 * any order; Advance sorts and merges them, walks them against the previous step's sorted pairs,
 * then keeps them for the next call. Forget edits that kept list between steps, and the buffers
 * are swapped rather than freed.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

namespace engine {

namespace {
bool Less(const ContactTracker::Pair& x, const ContactTracker::Pair& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}
bool Same(const ContactTracker::Pair& x, const ContactTracker::Pair& y) { return x.a == y.a && x.b == y.b; }
}  // namespace

void ContactTracker::Add(std::uint64_t sa, Collider* ca, std::uint64_t sb, Collider* cb, int payload) {
    // The colliders swap along with their serials, so 5-2 and 2-5 become the same pair and ca
    // still belongs to a.
    if (sa > sb) {
        std::swap(sa, sb);
        std::swap(ca, cb);
    }
    current_.push_back({sa, sb, ca, cb, payload});
}

const std::vector<ContactTracker::Event>& ContactTracker::Advance() {
    // In order, the first payload of a repeated pair winning. std::stable_sort would borrow a
    // buffer from the heap every step; sorting the places with the place as the last key gives
    // the same order from lists kept between steps.
    order_.resize(current_.size());
    for (std::size_t k = 0; k < order_.size(); ++k) order_[k] = static_cast<std::uint32_t>(k);
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t x, std::uint32_t y) {
        const Pair& px = current_[x];
        const Pair& py = current_[y];
        // Equal pairs fall back to their place in the list: payloads 7 then 3 for one pair sort
        // with 7 first, and the merge below keeps it.
        return Less(px, py) || (Same(px, py) && x < y);
    });
    sorted_.clear();
    for (std::uint32_t k : order_)
        if (sorted_.empty() || !Same(sorted_.back(), current_[k])) sorted_.push_back(current_[k]);
    current_.swap(sorted_);
    std::vector<Event>& events = events_;
    events.clear();
    events.reserve(current_.size() + last_.size());
    std::size_t i = 0, j = 0;
    while (i < last_.size() || j < current_.size()) {
        // A merge of two sorted lists: last {1-2, 1-3} against current {1-3, 2-4} gives Exit 1-2,
        // Stay 1-3, Enter 2-4.
        if (j == current_.size() || (i < last_.size() && Less(last_[i], current_[j]))) {
            Pair p = last_[i++];
            // The index referred to data of an earlier step, so it must not travel with the Exit.
            p.payload = -1;
            events.push_back({Phase::Exit, p});
        } else if (i == last_.size() || Less(current_[j], last_[i])) {
            events.push_back({Phase::Enter, current_[j++]});
        } else {
            events.push_back({Phase::Stay, current_[j++]});
            ++i;
        }
    }
    // The sorted list becomes the next merge's left side; current_ takes the old storage and is
    // emptied for Add.
    last_.swap(current_);
    current_.clear();
    return events;
}

void ContactTracker::Reserve(std::size_t pairs) {
    // Events need twice the room: with no pair in common, every old pair exits and every new one
    // enters.
    if (last_.capacity() >= pairs && current_.capacity() >= pairs && sorted_.capacity() >= pairs &&
        order_.capacity() >= pairs && events_.capacity() >= 2 * pairs)
        return;
    for (std::vector<Pair>* list : {&last_, &current_, &sorted_}) list->reserve(2 * pairs);
    order_.reserve(2 * pairs);
    events_.reserve(4 * pairs);
}

std::vector<ContactTracker::Pair> ContactTracker::Forget(const Collider* c) {
    std::vector<Pair> gone;
    auto keep = std::remove_if(last_.begin(), last_.end(), [&](const Pair& p) {
        if (p.ca != c && p.cb != c) return false;
        gone.push_back(p);
        return true;
    });
    // remove_if keeps the order of the rest, which the merge in Advance relies on. The removed
    // pairs get no Exit there, so the caller has them from the returned list.
    last_.erase(keep, last_.end());
    return gone;
}

bool ContactTracker::Names(const Collider* c) const {
    return std::any_of(last_.begin(), last_.end(), [&](const Pair& p) { return p.ca == c || p.cb == c; });
}

// No Exit events come from this; pairs still touching in the next step count as Enter.
void ContactTracker::Clear() {
    last_.clear();
    current_.clear();
    events_.clear();
}

}  // namespace engine
