/*
 * Builds a pool of text objects from one text in the scene and floats a copy of it on request.
 * Start makes the pool's template and hides the scene text; DoAnimation then spawns a copy,
 * colours it and hands it to TextMeshExtend, whose completion callback recycles it. Requests made
 * before Start, or without a scene text, do nothing.
 */
#include "game/gameplay/level/TextMeshEffectManager.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Transform.h"
#include "game/gameplay/level/TextMeshExtend.h"

namespace game {

THRONG_COMPONENT(TextMeshEffectManager, field("textMesh", &TextMeshEffectManager::textMesh),
                 field("moveYOffset", &TextMeshEffectManager::moveYOffset),
                 field("timeAnimation", &TextMeshEffectManager::timeAnimation),
                 field("initialPoolSize", &TextMeshEffectManager::initialPoolSize));

namespace {

// Copies of a text set up in the scene: its look (size, anchor, font, colour) and its turn and
// scale, so every floating text reads like the one the designer placed.
std::shared_ptr<engine::Prefab> CopiesOf(engine::TextMesh& look) {
    // The factory outlives this call, so it holds a handle rather than the reference: if the scene
    // text is destroyed, the next copy logs an error and yields null. The look is read when a copy
    // is made, not here.
    engine::Handle<engine::TextMesh> source(&look);
    const std::string name = look.gameObject()->name();
    return std::make_shared<engine::FunctionPrefab>(
        name, [source, name](engine::Transform* parent) -> engine::GameObject* {
            const engine::TextMesh* from = source.get();
            if (!from) {
                engine::Log::Error("TextMeshEffectManager: the text \"" + name + "\" to copy is gone");
                return nullptr;
            }
            engine::GameObject* g = engine::GameObject::Create(name);
            // Attached without keeping the world pose; the local turn and scale are then set from
            // the scene text.
            if (parent) g->transform()->SetParent(parent, false);
            g->transform()->localRotation(from->transform()->localRotation());
            g->transform()->localScale(from->transform()->localScale());
            auto* to = g->AddComponent<engine::TextMesh>();
            to->text = from->text;
            to->characterSize = from->characterSize;
            to->lineSpacing = from->lineSpacing;
            to->anchor = from->anchor;
            to->alignment = from->alignment;
            to->color = from->color;
            to->font = from->font;
            return g;
        });
}

}  // namespace

void TextMeshEffectManager::Start() {
    engine::TextMesh* look = textMesh.get();
    if (!look) return;
    // The template must exist before the pool is made from it, and it stays a member because every
    // later spawn uses the same one.
    template_ = CopiesOf(*look);
    engine::ObjectPool::CreatePool(*template_, initialPoolSize);
    look->gameObject()->SetActive(false);
}

void TextMeshEffectManager::DoAnimation(const std::string& text, const engine::Color& color,
                                        const glm::vec3& position) {
    DoAnimation(text, color, position, moveYOffset, timeAnimation);
}

void TextMeshEffectManager::DoAnimation(const std::string& text, const engine::Color& color,
                                        const glm::vec3& position, float offset, float duration) {
    if (!template_) return;
    // Turned as the designer turned the template, so it faces the camera as that one did.
    const glm::quat turn = textMesh ? textMesh->transform()->rotation() : glm::quat(1, 0, 0, 0);
    engine::GameObject* g = engine::ObjectPool::Spawn(*template_, transform(), position, turn);
    engine::TextMesh* mesh = g ? g->GetComponent<engine::TextMesh>() : nullptr;
    if (!mesh) return;
    // Set on every spawn, since a reused copy still has the colour of its last use.
    mesh->color = color;
    engine::Handle<engine::GameObject> spawned(g);
    // The target is a world height: from y = 2 with an offset of 1, the text rises to 3. The
    // callback holds a handle, so a copy destroyed during the move is not recycled.
    TextMeshExtend::DoMoveY(mesh, text, position.y + offset, duration, [spawned] {
        if (spawned) engine::ObjectPool::Recycle(spawned.get());
    });
}

}  // namespace game
