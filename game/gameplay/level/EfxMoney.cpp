#include "game/gameplay/level/EfxMoney.h"

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectPool.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

namespace game {

THRONG_COMPONENT(EfxMoney, field("txtMoney", &EfxMoney::txtMoney), field("height", &EfxMoney::height),
                 field("animTime", &EfxMoney::animTime), field("autoHide", &EfxMoney::autoHide));

void EfxMoney::Awake() { tf = transform(); }

void EfxMoney::DoInit(const std::string& text, const glm::vec3& position) {
    engine::Transform* t = tf.get();
    if (!t) return;
    // A pooled text may still be rising from its last use.
    engine::Tween::Kill(t);
    if (engine::TextMesh* mesh = txtMoney.get()) mesh->text = text;
    t->localPosition(glm::vec3(position.x, 0.0f, position.z));
    engine::Handle<EfxMoney> self(this);
    engine::LocalMoveYTo(*t, height, animTime).OnComplete([self] {
        EfxMoney* me = self.get();
        if (!me || !me->tf.get()) return;
        // Tweening to where it already is: it holds still for autoHide seconds.
        engine::LocalMoveYTo(*me->tf.get(), me->height, me->autoHide).OnComplete([self] {
            if (EfxMoney* m = self.get()) engine::ObjectPool::Recycle(m->gameObject());
        });
    });
}

}  // namespace game
