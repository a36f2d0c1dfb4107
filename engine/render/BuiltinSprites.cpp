/*
 * Draws two white textures in memory, with the shape held only in alpha. A signed distance
 * function gives each pixel's distance to the outline, and a one-pixel ramp turns that into
 * opacity. Find builds each picture on its first request and returns the same shared texture from
 * then on; Register puts both into the texture library through Find.
 */
#include "engine/render/BuiltinSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/render/TextureLibrary.h"

namespace engine {

namespace {

// Coverage of a pixel by a shape given its signed distance at the pixel centre (negative inside).
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// The distance is taken at the pixel centre, hence the half added to x and y. Side length comes
// from the width alone, so the texture has to be square.
void Fill(Texture2D& t, float (*distance)(float x, float y, float size, float radius), float radius) {
    const float size = static_cast<float>(t.width());
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const float a =
                Coverage(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, size, radius));
            t.SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
        }
    t.wrapMode = WrapMode::Clamp;
    t.Apply();
}

}  // namespace

std::shared_ptr<Texture2D> BuiltinSprites::MakeRounded(int size, float radius) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->name("builtin/rounded");
    Fill(
        *t,
        [](float x, float y, float s, float r) {
            // Distance to a square of side s whose corners are rounded by r.
            const float h = s * 0.5f;
            // With s 64 and r 28 the corner centres lie 4 from the middle; pixel (0, 32) gets qx
            // 27.5 and a distance of -0.5, so the straight edges are fully opaque.
            const float qx = std::abs(x - h) - (h - r), qy = std::abs(y - h) - (h - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
        },
        radius);
    return t;
}

std::shared_ptr<Texture2D> BuiltinSprites::MakeCircle(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->name("builtin/circle");
    Fill(
        *t,
        [](float x, float y, float s, float) {
            const float h = s * 0.5f;
            // The radius is half a pixel short of the texture's half size, so the rim fades out
            // inside the texture.
            return std::hypot(x - h, y - h) - (h - 0.5f);
        },
        0.0f);
    return t;
}

std::shared_ptr<Texture2D> BuiltinSprites::Find(const std::string& id) {
    if (id == "builtin/rounded") {
        static const auto rounded = MakeRounded(kRoundedSize, static_cast<float>(kRoundedRadius));
        return rounded;
    }
    if (id == "builtin/circle") {
        static const auto circle = MakeCircle(kCircleSize);
        return circle;
    }
    return nullptr;
}

void BuiltinSprites::Register() {
    for (const char* id : {"builtin/rounded", "builtin/circle"}) TextureLibrary::Register(id, Find(id));
}

}  // namespace engine
