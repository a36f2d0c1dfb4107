#pragma once
// A label: UTF-8 text with optional rich-text tags, laid out in the element's rectangle through
// the installed font metrics. Its preferred width is one unwrapped line; its preferred height is
// the text wrapped at the current width, which is what content size fitters and layout groups use.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";

    const std::string& text() const { return text_; }
    void text(std::string v) { text_ = std::move(v); }
    const std::string& font() const { return font_; }
    void font(std::string v) { font_ = std::move(v); }
    int fontSize() const { return fontSize_; }
    void fontSize(int v) { fontSize_ = v < 0 ? 0 : v; }
    FontStyle fontStyle() const { return fontStyle_; }
    void fontStyle(FontStyle v) { fontStyle_ = v; }
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor v) { alignment_ = v; }
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float v) { lineSpacing_ = v; }
    bool supportRichText() const { return richText_; }
    void supportRichText(bool v) { richText_ = v; }
    bool richText() const { return richText_; }
    void richText(bool v) { richText_ = v; }
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void horizontalOverflow(HorizontalWrapMode v) { horizontalOverflow_ = v; }
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void verticalOverflow(VerticalWrapMode v) { verticalOverflow_ = v; }
    bool resizeTextForBestFit() const { return bestFit_; }
    void resizeTextForBestFit(bool v) { bestFit_ = v; }
    int resizeTextMinSize() const { return minSize_; }
    void resizeTextMinSize(int v) { minSize_ = v; }
    int resizeTextMaxSize() const { return maxSize_; }
    void resizeTextMaxSize(int v) { maxSize_ = v; }

    TextSettings settings() const;
    // The text laid out in the element's rectangle as it is now. Kept until the text, a
    // setting, the rectangle or the installed font metrics change: a label is drawn every frame
    // but rarely changes.
    const TextLayout& layout() const;

    float preferredWidth() const override;
    float preferredHeight() const override;
    glm::vec2 nativeSize() const override { return {preferredWidth(), preferredHeight()}; }

    void PopulateDrawItems(const DrawContext& ctx, DrawList& out) const override;
    std::string typeName() const override { return "Text"; }

private:
    std::string text_;
    std::string font_ = kDefaultFont;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool richText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;

    struct KeptLayout {
        bool valid = false;
        std::string text;
        TextSettings settings;
        Rect rect;
        unsigned metrics = 0;
        TextLayout layout;
    };
    mutable KeptLayout kept_;
};

}  // namespace engine
