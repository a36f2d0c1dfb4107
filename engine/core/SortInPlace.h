#pragma once
// A stable sort that takes no memory: std::stable_sort borrows a buffer from the heap, which a
// frame must not do. Insertion sort, for the short lists sorted every frame (cameras, canvases).
#include <iterator>
#include <utility>

namespace engine {

template <class It, class Less>
void StableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto v = std::move(*i);
        It j = i;
        for (It k = std::prev(j); less(v, *k); --k) {
            *j = std::move(*k);
            j = k;
            if (k == first) break;
        }
        *j = std::move(v);
    }
}

}  // namespace engine
