#pragma once
// Small moves of 3D texts, shared by the floating-text effects.
#include <functional>
#include <string>

#include "engine/render/TextMesh.h"

namespace game {

class TextMeshExtend {
public:
    // Shows `text` on `mesh` and floats it to world height `y` over `duration` seconds (game
    // time); `onComplete`, if any, runs when it gets there.
    static void DoMoveY(engine::TextMesh* mesh, const std::string& text, float y, float duration,
                        std::function<void()> onComplete = nullptr);
};

}  // namespace game
