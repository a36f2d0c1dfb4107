/*
 * Hands out the installed metrics, or one shared fallback while there are none.
 */
#include "engine/ui/FontMetrics.h"

#include "engine/ui/FallbackFontMetrics.h"

namespace engine {

// Don't hold the result across an Install, which lets go of the old metrics.
const FontMetrics& FontMetrics::current() {
    static const FallbackFontMetrics fallback;
    return installed_ ? *installed_ : fallback;
}

void FontMetrics::Install(std::shared_ptr<const FontMetrics> metrics) {
    installed_ = std::move(metrics);
    ++generation_;
}

}  // namespace engine
