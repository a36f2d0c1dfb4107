#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size (y up).
#include <algorithm>

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static Rect MinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 position() const { return {x, y}; }

    // The minimum edges are inside, the maximum edges are not, so neighbours never share a point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // An empty rectangle when they do not meet.
    Rect Intersect(const Rect& o) const {
        glm::vec2 lo(std::max(x, o.x), std::max(y, o.y));
        glm::vec2 hi(std::min(xMax(), o.xMax()), std::min(yMax(), o.yMax()));
        if (hi.x < lo.x) hi.x = lo.x;
        if (hi.y < lo.y) hi.y = lo.y;
        return MinMax(lo, hi);
    }
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

}  // namespace engine
