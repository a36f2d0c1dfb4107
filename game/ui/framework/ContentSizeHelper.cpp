/*
 * Compares the text's string, font size and width with the last ones seen and, on a difference,
 * starts a routine that switches the fitter off and on again across frames.
 */
#include "game/ui/framework/ContentSizeHelper.h"

#include "engine/content/Registry.h"
#include "engine/ui/RectTransform.h"

namespace game {

THRONG_COMPONENT(ContentSizeHelper, field("contentSizeFitter", &ContentSizeHelper::contentSizeFitter),
                 field("contentText", &ContentSizeHelper::contentText));

ContentSizeHelper::Shape ContentSizeHelper::Measure() const {
    Shape s;
    if (const engine::Text* t = contentText.get()) {
        s.text = t->text();
        s.fontSize = t->fontSize();
        if (const engine::RectTransform* rt = t->rectTransform()) s.width = rt->rect().width;
    }
    return s;
}

void ContentSizeHelper::Start() {
    if (!contentText) return;
    // The first shape is only recorded, so a text that stays as it was at Start causes no refit.
    last_ = Measure();
    watching_ = true;
}

// The text has no change notice of its own: its layout inputs are compared once a frame.
void ContentSizeHelper::LateUpdate() {
    if (!watching_) return;
    Shape now = Measure();
    if (now == last_) return;
    // Stored before the refit, so one change starts one routine and not another on every later
    // frame.
    last_ = std::move(now);
    UpdateLayout();
}

void ContentSizeHelper::UpdateLayout() {
    if (isActiveAndEnabled()) StartRoutine(Refit());
}

engine::Routine ContentSizeHelper::Refit() {
    if (!contentSizeFitter) co_return;
    co_await engine::WaitForEndOfFrame{};
    // The handle is looked up again after each wait, since the fitter may be gone by then.
    if (engine::ContentSizeFitter* f = contentSizeFitter.get()) f->enabled(false);
    co_await engine::NextFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (engine::ContentSizeFitter* f = contentSizeFitter.get()) f->enabled(true);
}

}  // namespace game
