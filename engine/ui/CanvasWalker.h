#pragma once
// Walks a canvas's active objects in drawing order (parents before children, earlier siblings
// first), carrying what the groups and masks above each object say. Drawing and raycasting
// share it, so what the pointer hits is what the player sees on top.
#include <cstddef>
#include <type_traits>

#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

struct ElementState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clipRect;
};

class CanvasWalker {
public:
    // The visitor, by reference: walking every frame must not copy it to the heap.
    class Visit {
    public:
        template <class F>
        Visit(F&& f)  // NOLINT: made from a lambda at the call
            : object_(const_cast<void*>(static_cast<const void*>(&f))),
              call_([](void* o, GameObject& g, RectTransform& rt, const ElementState& s) {
                  (*static_cast<std::remove_reference_t<F>*>(o))(g, rt, s);
              }) {}
        void operator()(GameObject& g, RectTransform& rt, const ElementState& s) const {
            call_(object_, g, rt, s);
        }

    private:
        void* object_;
        void (*call_)(void*, GameObject&, RectTransform&, const ElementState&);
    };
    static void Walk(const Canvas& canvas, const Visit& visit);

private:
    static void WalkObject(GameObject& g, ElementState state, const Visit& visit, std::size_t depth);
};

}  // namespace engine
