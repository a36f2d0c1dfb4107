#pragma once
// Re-fits a panel to its text. A content size fitter sized from a text that was just changed
// can lag a frame behind; switching the fitter off for a frame and on again makes it measure the
// new text. The helper watches its text and does that after every change.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

namespace game {

class ContentSizeHelper : public engine::Component {
public:
    // ---- Designer fields.
    engine::Handle<engine::ContentSizeFitter> contentSizeFitter;
    engine::Handle<engine::Text> contentText;

    void UpdateLayout();

    void Start() override;
    void LateUpdate() override;

private:
    // What the text's layout depends on; a change of any of it is a layout change.
    struct Shape {
        std::string text;
        int fontSize = 0;
        float width = 0.0f;
        bool operator==(const Shape&) const = default;
    };
    Shape Measure() const;
    engine::Routine Refit();

    Shape last_;
    bool watching_ = false;
};

}  // namespace game
