#pragma once
// The graphics quality level the screens scale their effects by (longer animations, pops). The
// settings screen sets it; until then it reads Normal.
#include <cstdint>

namespace game {

class QualityManager {
public:
    enum class Quality : std::int32_t { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

    static Quality quality() { return quality_; }
    static void quality(Quality q) { quality_ = q; }
    // The level as a number, Unknown as -1.
    static int QualityInt() { return static_cast<int>(quality_); }

private:
    static inline Quality quality_ = Quality::Normal;
};

}  // namespace game
