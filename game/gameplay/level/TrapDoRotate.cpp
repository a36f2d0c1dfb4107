#include "game/gameplay/level/TrapDoRotate.h"

#include "engine/content/Content.h"
#include "engine/core/Delegate.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/events/EventDispatcher.h"

namespace game {

THRONG_COMPONENT(TrapDoRotate, field("tfObject", &TrapDoRotate::tfObject),
                 field("timeLoop", &TrapDoRotate::timeLoop), field("minRotate", &TrapDoRotate::minRotate),
                 field("maxRotate", &TrapDoRotate::maxRotate),
                 field("speedDoRotate", &TrapDoRotate::speedDoRotate),
                 field("typeEase", &TrapDoRotate::typeEase), field("isAction", &TrapDoRotate::isAction),
                 field("parent", &TrapDoRotate::parent));

void TrapDoRotate::OnEnable() {
    if (isAction) RegisterListener(EventID::OnTrapNote, engine::Bind<&TrapDoRotate::OnTrapNote>(this));
}

void TrapDoRotate::Start() {
    if (!isAction) SwingToMin();
}

void TrapDoRotate::SwingToMin() {
    engine::Transform* tf = tfObject.get();
    if (!tf) return;
    engine::LocalRotateTo(*tf, minRotate, speedDoRotate).SetEase(typeEase).OnComplete([this] {
        onComplete.Invoke();
        engine::Transform* t = tfObject.get();
        if (!t) return;
        engine::LocalRotateTo(*t, maxRotate, speedDoRotate).SetEase(typeEase).OnComplete([this] {
            StartRoutine(RestThenSwing());
        });
    });
}

engine::Routine TrapDoRotate::RestThenSwing() {
    co_await engine::WaitForSeconds(timeLoop);
    SwingToMin();
}

void TrapDoRotate::OnTrapNote(const EventParam& param) {
    engine::GameObject* mine = parent.get();
    if (!mine || param.gameObject() != mine) return;
    if (engine::Transform* tf = tfObject.get())
        engine::LocalRotateTo(*tf, maxRotate, speedDoRotate).SetEase(typeEase);
}

void TrapDoRotate::OnDisable() {
    if (isAction) RemoveListener(EventID::OnTrapNote, engine::Bind<&TrapDoRotate::OnTrapNote>(this));
    if (engine::Transform* tf = tfObject.get()) engine::Tween::Kill(tf);
    StopAllRoutines();
}

}  // namespace game
