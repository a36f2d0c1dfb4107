/*
 * Holds a number within a range and keeps the anchors of the fill and handle in step with it.
 * Pointer input goes to UpdateDrag, which turns a screen point into a fraction of the track and
 * hands it on through normalizedValue to Set. Set is where a value is clamped, stored, shown and
 * announced, in that order.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool Horizontal(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::Clamp(float v) const {
    if (v < minValue_) v = minValue_;
    if (v > maxValue_) v = maxValue_;
    // Halves go to the even neighbour, as the game's designers expect from their tools.
    if (wholeNumbers_) v = std::nearbyint(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    const float next = Clamp(v);
    // Compared after clamping, so dragging on past the end of the track raises no further events.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::minValue(float v) {
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::maxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its fraction has changed: 5 in 0..10 sits
    // at 0.5, but at 0.25 once the maximum is 20.
    UpdateVisuals();
}
void Slider::wholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (std::abs(maxValue_ - minValue_) < 1e-6f) return 0.0f;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::fillRect(RectTransform* rt) {
    fillRect_ = rt;
    UpdateVisuals();
}
void Slider::handleRect(RectTransform* rt) {
    handleRect_ = rt;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal(direction_) ? 0 : 1;
    const float n = normalizedValue();
    const bool reversed = Reversed(direction_);
    if (RectTransform* fill = fillRect_.get()) {
        glm::vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // Only the sliding axis is changed. With n = 0.25 a reversed fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        lo[axis] = reversed ? 1.0f - n : 0.0f;
        hi[axis] = reversed ? 1.0f : n;
        fill->anchorMin(lo);
        fill->anchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        glm::vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reversed ? 1.0f - n : n;
        handle->anchorMin(lo);
        handle->anchorMax(hi);
    }
}

void Slider::UpdateDrag(glm::vec2 screen) {
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect_.get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fillRect_.get()) track = f->parentRect();
    if (!track) track = RectTransform::Of(gameObject());
    glm::vec2 local;
    if (!track->ScreenPointToLocalPoint(screen, local)) return;
    const int axis = Horizontal(direction_) ? 0 : 1;
    const Rect r = track->rect();
    const float length = r.size()[axis];
    if (length <= 0.0f) return;
    // The local point and the rect are both relative to the pivot: a track 200 long with a centred
    // pivot starts at -100, so local 50 gives 0.75.
    float n = (local[axis] - r.min()[axis]) / length;
    n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
    normalizedValue(Reversed(direction_) ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the value into range without calling listeners. The visuals are refreshed separately
    // because Set skips them when nothing changed.
    Set(value_, false);
    UpdateVisuals();
}

}  // namespace engine
