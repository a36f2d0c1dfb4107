#pragma once
// Implemented by components that want to hear about trigger contacts. A game component
// inherits it next to Component and overrides what it needs:
//
//     class TriggerCoin : public engine::Component, public engine::ITriggerHandler {
//         void OnTriggerEnter(engine::Collider& other) override { ... }
//     };
//
// The calls come once per physics step, after the step, to every component of the trigger's
// object and of the other collider's object, and to the objects of their rigid bodies when
// those are elsewhere. Like engines do, they also reach disabled components of active objects
// (so a handler can enable itself); inactive or destroyed objects hear nothing.
namespace engine {

class Collider;

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace engine
