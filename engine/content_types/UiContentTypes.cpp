// Registrations of the UI's components and the sprite asset.
#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

THRONG_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight);
THRONG_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic);
THRONG_ENUM(HorizontalWrapMode, Wrap, Overflow);
THRONG_ENUM(VerticalWrapMode, Truncate, Overflow);

void ThrongRegister_UiNestedEnums();  // named by THRONG_USE
void ThrongRegister_UiNestedEnums() {
    using R = ComponentRegistry;
    R::RegisterEnum<Canvas::ScaleMode>("CanvasScaleMode",
                                       {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                                        {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});
    R::RegisterEnum<Image::Type>(
        "ImageType",
        {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
    R::RegisterEnum<Image::FillMethod>("ImageFillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                           {"Vertical", Image::FillMethod::Vertical},
                                                           {"Radial90", Image::FillMethod::Radial90},
                                                           {"Radial180", Image::FillMethod::Radial180},
                                                           {"Radial360", Image::FillMethod::Radial360}});
    R::RegisterEnum<ContentSizeFitter::FitMode>(
        "FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                    {"MinSize", ContentSizeFitter::FitMode::MinSize},
                    {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    R::RegisterEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                           {"RightToLeft", Slider::Direction::RightToLeft},
                                                           {"BottomToTop", Slider::Direction::BottomToTop},
                                                           {"TopToBottom", Slider::Direction::TopToBottom}});
    R::RegisterEnum<Selectable::Transition>(
        "SelectableTransition",
        {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
}

THRONG_COMPONENT(Canvas, field("uiScaleMode", &Canvas::uiScaleMode),
                 field("referenceResolution", &Canvas::referenceResolution),
                 field("matchWidthOrHeight", &Canvas::matchWidthOrHeight),
                 field("constantScaleFactor", &Canvas::constantScaleFactor),
                 field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit),
                 field("sortingOrder", &Canvas::sortingOrder));

THRONG_COMPONENT(RectTransform, THRONG_PROPERTY(RectTransform, anchorMin),
                 THRONG_PROPERTY(RectTransform, anchorMax), THRONG_PROPERTY(RectTransform, pivot),
                 THRONG_PROPERTY(RectTransform, sizeDelta), THRONG_PROPERTY(RectTransform, anchoredPosition));

THRONG_COMPONENT(CanvasGroup, THRONG_PROPERTY(CanvasGroup, alpha), THRONG_PROPERTY(CanvasGroup, interactable),
                 THRONG_PROPERTY(CanvasGroup, blocksRaycasts),
                 THRONG_PROPERTY(CanvasGroup, ignoreParentGroups));

THRONG_COMPONENT(Graphic, THRONG_PROPERTY(Graphic, color), THRONG_PROPERTY(Graphic, raycastTarget));

THRONG_COMPONENT(Image, base<Graphic>(), THRONG_PROPERTY(Image, sprite), THRONG_PROPERTY(Image, type),
                 THRONG_PROPERTY(Image, fillMethod), THRONG_PROPERTY(Image, fillOrigin),
                 THRONG_PROPERTY(Image, fillAmount), THRONG_PROPERTY(Image, fillClockwise),
                 THRONG_PROPERTY(Image, fillCenter), THRONG_PROPERTY(Image, preserveAspect));

THRONG_COMPONENT(Text, base<Graphic>(), THRONG_PROPERTY(Text, text), THRONG_PROPERTY(Text, font),
                 THRONG_PROPERTY(Text, fontSize), THRONG_PROPERTY(Text, fontStyle),
                 THRONG_PROPERTY(Text, alignment), THRONG_PROPERTY(Text, lineSpacing),
                 THRONG_PROPERTY(Text, richText), THRONG_PROPERTY(Text, horizontalOverflow),
                 THRONG_PROPERTY(Text, verticalOverflow), THRONG_PROPERTY(Text, resizeTextForBestFit),
                 THRONG_PROPERTY(Text, resizeTextMinSize), THRONG_PROPERTY(Text, resizeTextMaxSize));

THRONG_STRUCT(ColorBlock, field("normalColor", &ColorBlock::normalColor),
              field("pressedColor", &ColorBlock::pressedColor),
              field("disabledColor", &ColorBlock::disabledColor),
              field("colorMultiplier", &ColorBlock::colorMultiplier));

THRONG_COMPONENT(Selectable, field("interactable", &Selectable::interactable_),
                 field("transition", &Selectable::transition), field("colors", &Selectable::colors),
                 field("targetGraphic", &Selectable::targetGraphic_));

THRONG_COMPONENT(Button, base<Selectable>());

THRONG_COMPONENT(ToggleGroup, field("allowSwitchOff", &ToggleGroup::allowSwitchOff));

THRONG_COMPONENT(Toggle, base<Selectable>(), field("isOn", &Toggle::isOn_),
                 field("graphic", &Toggle::graphic_), field("group", &Toggle::group_));

THRONG_COMPONENT(Slider, base<Selectable>(), field("minValue", &Slider::minValue_),
                 field("maxValue", &Slider::maxValue_), field("wholeNumbers", &Slider::wholeNumbers_),
                 field("value", &Slider::value_), field("direction", &Slider::direction_),
                 field("fillRect", &Slider::fillRect_), field("handleRect", &Slider::handleRect_));

THRONG_STRUCT(RectOffset, field("left", &RectOffset::left), field("right", &RectOffset::right),
              field("top", &RectOffset::top), field("bottom", &RectOffset::bottom));

THRONG_COMPONENT(LayoutGroup, field("padding", &LayoutGroup::padding),
                 field("spacing", &LayoutGroup::spacing),
                 field("childAlignment", &LayoutGroup::childAlignment),
                 field("childControlWidth", &LayoutGroup::childControlWidth),
                 field("childControlHeight", &LayoutGroup::childControlHeight),
                 field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth),
                 field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight),
                 field("reverseArrangement", &LayoutGroup::reverseArrangement));
THRONG_COMPONENT(HorizontalLayoutGroup, base<LayoutGroup>());
THRONG_COMPONENT(VerticalLayoutGroup, base<LayoutGroup>());

THRONG_COMPONENT(ContentSizeFitter, field("horizontalFit", &ContentSizeFitter::horizontalFit),
                 field("verticalFit", &ContentSizeFitter::verticalFit));

THRONG_COMPONENT(LayoutElement, THRONG_PROPERTY(LayoutElement, minWidth),
                 THRONG_PROPERTY(LayoutElement, minHeight), THRONG_PROPERTY(LayoutElement, preferredWidth),
                 THRONG_PROPERTY(LayoutElement, preferredHeight),
                 THRONG_PROPERTY(LayoutElement, flexibleWidth),
                 THRONG_PROPERTY(LayoutElement, flexibleHeight),
                 THRONG_PROPERTY(LayoutElement, layoutPriority),
                 THRONG_PROPERTY(LayoutElement, ignoreLayout));

THRONG_COMPONENT(RectMask2D);

namespace {

bool ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// A sprite file: {"texture": "ui/panel.png" or a built-in id, "rect": [x, y, w, h] (texture
// pixels from the bottom-left; all of it when left out), "border": [left, bottom, right, top],
// "pixelsPerUnit": 100, "pivot": [0.5, 0.5]}. A picture file is a sprite of the whole picture.
std::shared_ptr<Sprite> LoadSprite(const AssetSource& src, std::string& error) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = src.path;
    const bool json = src.path.size() > 5 && src.path.compare(src.path.size() - 5, 5, ".json") == 0;
    if (!json) {
        sprite->texture = src.path;
    } else {
        auto doc = ParseJson(src.text, src.display, error);
        if (!doc) return nullptr;
        if (!doc->is_object()) return error = src.display + ": a sprite is an object", nullptr;
        bool haveRect = false;
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            float f[4];
            if (key == "texture" && v.is_string()) {
                sprite->texture = v.get<std::string>();
            } else if (key == "rect" && ReadFloats(v, f, 4)) {
                sprite->rect = {f[0], f[1], f[2], f[3]};
                haveRect = true;
            } else if (key == "border" && ReadFloats(v, f, 4)) {
                sprite->border = {f[0], f[1], f[2], f[3]};
            } else if (key == "pixelsPerUnit" && v.is_number() && v.get<float>() > 0.0f) {
                sprite->pixelsPerUnit = v.get<float>();
            } else if (key == "pivot" && ReadFloats(v, f, 2)) {
                sprite->pivot = {f[0], f[1]};
            } else {
                error = src.display + ": sprite field \"" + key + "\": " +
                        (key == "texture" || key == "rect" || key == "border" || key == "pixelsPerUnit" ||
                                 key == "pivot"
                             ? "unexpected " + ReadContext::Describe(v)
                             : std::string("unknown field"));
                return nullptr;
            }
        }
        if (sprite->texture.empty()) return error = src.display + ": a sprite needs a \"texture\"", nullptr;
        if (haveRect) return sprite;
    }
    auto texture = UiGeometry::ResolveTexture(sprite->texture);
    if (!texture)
        return error = src.display + ": cannot read its texture \"" + sprite->texture + "\"", nullptr;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return sprite;
}

}  // namespace

void RegisterUiContentTypes() {
    THRONG_USE(TextAnchor);
    THRONG_USE(FontStyle);
    THRONG_USE(HorizontalWrapMode);
    THRONG_USE(VerticalWrapMode);
    ThrongRegister_UiNestedEnums();
    THRONG_USE(Canvas);
    THRONG_USE(RectTransform);
    THRONG_USE(CanvasGroup);
    THRONG_USE(Graphic);
    THRONG_USE(Image);
    THRONG_USE(Text);
    THRONG_USE(ColorBlock);
    THRONG_USE(Selectable);
    THRONG_USE(Button);
    THRONG_USE(ToggleGroup);
    THRONG_USE(Toggle);
    THRONG_USE(Slider);
    THRONG_USE(RectOffset);
    THRONG_USE(LayoutGroup);
    THRONG_USE(HorizontalLayoutGroup);
    THRONG_USE(VerticalLayoutGroup);
    THRONG_USE(ContentSizeFitter);
    THRONG_USE(LayoutElement);
    THRONG_USE(RectMask2D);
    Resources::RegisterLoader<Sprite>({".json", ".png", ".jpg"}, false, &LoadSprite);
}

}  // namespace engine
