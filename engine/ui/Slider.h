#pragma once
// A value between minValue and maxValue (whole numbers when asked), shown by a fill bar and a
// handle whose anchors follow the value, and set by pressing or dragging along the track (the
// handle's parent rectangle, else the fill's, else the slider's own).
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;

    float minValue() const { return minValue_; }
    void minValue(float v);
    float maxValue() const { return maxValue_; }
    void maxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void wholeNumbers(bool v);
    Direction direction() const { return direction_; }
    void direction(Direction d);

    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0..1 across the range (0 when the range is empty).
    float normalizedValue() const;
    void normalizedValue(float v) { value(minValue_ + (maxValue_ - minValue_) * v); }

    RectTransform* fillRect() const { return fillRect_.get(); }
    void fillRect(RectTransform* rt);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void handleRect(RectTransform* rt);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    std::string typeName() const override { return "Slider"; }

private:
    THRONG_CONTENT_FRIEND(Slider);  // content sets its references
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(glm::vec2 screen);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_;
    Handle<RectTransform> handleRect_;
};

}  // namespace engine
