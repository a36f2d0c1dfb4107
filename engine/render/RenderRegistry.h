#pragma once
// The live, enabled drawables of each kind, so a frame walks only what draws and never the
// whole object list. Components add themselves in OnEnable and leave in OnDisable; each keeps
// its slot in `renderSlot_` (and befriends this class) so removal is O(1).
#include <vector>

namespace engine {

template <class T>
class RenderRegistry {
public:
    static void Add(T* item) {
        if (item->renderSlot_ >= 0) return;
        item->renderSlot_ = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    // Swap-remove: the last item takes the freed slot.
    static void Remove(T* item) {
        const int slot = item->renderSlot_;
        if (slot < 0) return;
        const auto i = static_cast<std::size_t>(slot);
        if (i < items_.size() && items_[i] == item) {
            items_[i] = items_.back();
            items_[i]->renderSlot_ = slot;
            items_.pop_back();
        }
        item->renderSlot_ = -1;
    }
    static const std::vector<T*>& items() { return items_; }

private:
    static inline std::vector<T*> items_;
};

}  // namespace engine
