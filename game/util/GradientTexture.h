#pragma once
// A data asset: a colour gradient and the strip texture baked from it, `width` pixels wide and
// one high, pixel x showing the gradient at x / (width - 1). Materials and UI sample the strip
// where a shader would evaluate the gradient.
//
//   auto ramp = engine::Resources::Load<GradientTexture>("data/HealthRamp");
//   material->mainTexture = ramp->Bake();
#include <memory>

#include "engine/render/Gradient.h"
#include "engine/render/Texture2D.h"

namespace game {

class GradientTexture {
public:
    engine::Gradient gradient;
    int width = 64;
    std::shared_ptr<engine::Texture2D> texture;

    // Fills `texture` from the gradient (made, or remade at a new width, as needed) and returns it.
    const std::shared_ptr<engine::Texture2D>& Bake();
};

}  // namespace game
