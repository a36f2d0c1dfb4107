/*
 * Sets a text and tweens its height, passing the caller's callback on to the tween.
 */
#include "game/gameplay/level/TextMeshExtend.h"

#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

void TextMeshExtend::DoMoveY(engine::TextMesh* mesh, const std::string& text, float y, float duration,
                             std::function<void()> onComplete) {
    // Without a mesh no tween starts, so `onComplete` does not run either.
    if (!mesh) return;
    mesh->text = text;
    engine::MoveYTo(*mesh->transform(), y, duration).OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

}  // namespace game
