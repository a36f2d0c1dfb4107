#pragma once
// What a component implements to receive pointer events from the EventSystem. A component on a
// UI object (or on any parent of the graphic that was hit) inherits the interfaces it needs:
//
//   class Joystick : public engine::Component, public engine::IPointerDownHandler,
//                    public engine::IDragHandler { ... };
//
// An event goes to the nearest object, from the hit graphic up its parents, that has an enabled
// handler for it; every such handler on that object gets it.
namespace engine {

class PointerEventData;

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
