#pragma once
// How wide and tall text is, for laying it out. The renderer installs metrics read from the
// real fonts; until then (and headless) a fixed-advance fallback keeps layout working, so texts
// still wrap, align and size their boxes the same way on every machine.
#include <memory>
#include <string>

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Horizontal advance of one code point at `size` (canvas units per em).
    virtual float Advance(const std::string& font, float size, bool bold, char32_t c) const = 0;
    // Above the baseline, below it (positive), and baseline to baseline.
    virtual float Ascent(const std::string& font, float size) const = 0;
    virtual float Descent(const std::string& font, float size) const = 0;
    virtual float LineHeight(const std::string& font, float size) const = 0;

    static const FontMetrics& current();
    // Null goes back to the fallback.
    static void Install(std::shared_ptr<const FontMetrics> metrics);
    // Changes with every Install, so layouts kept for the old metrics know they are stale.
    static unsigned generation() { return generation_; }

private:
    static inline std::shared_ptr<const FontMetrics> installed_;
    static inline unsigned generation_ = 0;
};

}  // namespace engine
