// Registrations of the UI's components; the sprite asset loads through UiAssetLoaders.
#include "engine/content/Registry.h"
#include "engine/content_types/AssetLoaders.h"
#include "engine/content_types/EngineContentTypes.h"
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

// Nine positions, three rows of three, with the row named first and the column second.
THRONG_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight);
THRONG_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic);
THRONG_ENUM(HorizontalWrapMode, Wrap, Overflow);
// Both wrap modes have an Overflow. They are values of different enums, so the field that is being
// read decides which one is meant.
THRONG_ENUM(VerticalWrapMode, Truncate, Overflow);

void ThrongRegister_UiNestedEnums();  // named by THRONG_USE
// These enums are nested in their classes, so they are registered by hand with flat content names.
// Most carry the owner's name, since Type or Direction alone would say too little. Each string is
// what a file contains and each enumerator is what the code gets: "Sliced" in an Image's "type"
// field becomes Image::Type::Sliced. Renaming an enumerator is harmless to content as long as its
// string stays.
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
    // One enum serves both axes of ContentSizeFitter, horizontalFit and verticalFit, so width and
    // height can follow different rules.
    R::RegisterEnum<ContentSizeFitter::FitMode>(
        "FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                    {"MinSize", ContentSizeFitter::FitMode::MinSize},
                    {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
    R::RegisterEnum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                           {"RightToLeft", Slider::Direction::RightToLeft},
                                                           {"BottomToTop", Slider::Direction::BottomToTop},
                                                           {"TopToBottom", Slider::Direction::TopToBottom}});
    // Covers Button, Toggle and Slider as well, since they take their transition field from
    // Selectable.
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

// These go through the accessors and not straight into members, so a value from content takes the
// same path as one set by code.
THRONG_COMPONENT(RectTransform, THRONG_PROPERTY(RectTransform, anchorMin),
                 THRONG_PROPERTY(RectTransform, anchorMax), THRONG_PROPERTY(RectTransform, pivot),
                 THRONG_PROPERTY(RectTransform, sizeDelta), THRONG_PROPERTY(RectTransform, anchoredPosition));

THRONG_COMPONENT(CanvasGroup, THRONG_PROPERTY(CanvasGroup, alpha), THRONG_PROPERTY(CanvasGroup, interactable),
                 THRONG_PROPERTY(CanvasGroup, blocksRaycasts),
                 THRONG_PROPERTY(CanvasGroup, ignoreParentGroups));

// Registered in its own right so that Image and Text can name it as their base and get "color" and
// "raycastTarget" from it.
THRONG_COMPONENT(Graphic, THRONG_PROPERTY(Graphic, color), THRONG_PROPERTY(Graphic, raycastTarget));

// A file may write "color" on an Image although it is not in this list, because base<Graphic>()
// brings it in. The "type" field here is the drawing mode, such as "Sliced"; it sits inside
// "fields" and is separate from the outer "type" that names the component.
THRONG_COMPONENT(Image, base<Graphic>(), THRONG_PROPERTY(Image, sprite), THRONG_PROPERTY(Image, type),
                 THRONG_PROPERTY(Image, fillMethod), THRONG_PROPERTY(Image, fillOrigin),
                 THRONG_PROPERTY(Image, fillAmount), THRONG_PROPERTY(Image, fillClockwise),
                 THRONG_PROPERTY(Image, fillCenter), THRONG_PROPERTY(Image, preserveAspect));

// Colour comes from Graphic, as for Image. Fonts need the .ttf loader, which the render group
// registers; the UI group adds the sprite loader alone, so a program that names fonts in its UI
// content needs RegisterRenderContentTypes too.
THRONG_COMPONENT(Text, base<Graphic>(), THRONG_PROPERTY(Text, text), THRONG_PROPERTY(Text, font),
                 THRONG_PROPERTY(Text, fontSize), THRONG_PROPERTY(Text, fontStyle),
                 THRONG_PROPERTY(Text, alignment), THRONG_PROPERTY(Text, lineSpacing),
                 THRONG_PROPERTY(Text, richText), THRONG_PROPERTY(Text, horizontalOverflow),
                 THRONG_PROPERTY(Text, verticalOverflow), THRONG_PROPERTY(Text, resizeTextForBestFit),
                 THRONG_PROPERTY(Text, resizeTextMinSize), THRONG_PROPERTY(Text, resizeTextMaxSize));

// The value of Selectable's "colors" field, so one block of tints is written as a nested object on
// a Button, Toggle or Slider.
THRONG_STRUCT(ColorBlock, field("normalColor", &ColorBlock::normalColor),
              field("pressedColor", &ColorBlock::pressedColor),
              field("disabledColor", &ColorBlock::disabledColor),
              field("colorMultiplier", &ColorBlock::colorMultiplier));

// The keys leave out the underscore of interactable_ and targetGraphic_. These fields point at the
// members themselves, so loading them calls no setter.
THRONG_COMPONENT(Selectable, field("interactable", &Selectable::interactable_),
                 field("transition", &Selectable::transition), field("colors", &Selectable::colors),
                 field("targetGraphic", &Selectable::targetGraphic_));

// Adds no field of its own: content sets Selectable's fields on a button.
THRONG_COMPONENT(Button, base<Selectable>());

THRONG_COMPONENT(ToggleGroup, field("allowSwitchOff", &ToggleGroup::allowSwitchOff));

// isOn_ is written directly, so loading a toggle that is on does not go through a setter. The
// group it joins is a ToggleGroup, registered before it.
THRONG_COMPONENT(Toggle, base<Selectable>(), field("isOn", &Toggle::isOn_),
                 field("graphic", &Toggle::graphic_), field("group", &Toggle::group_));

// As with Toggle, the members are filled directly. This step neither holds the value between
// minValue and maxValue nor rounds it for wholeNumbers, so content should give a value that
// already fits, such as 0.5 for a range of 0 to 1.
THRONG_COMPONENT(Slider, base<Selectable>(), field("minValue", &Slider::minValue_),
                 field("maxValue", &Slider::maxValue_), field("wholeNumbers", &Slider::wholeNumbers_),
                 field("value", &Slider::value_), field("direction", &Slider::direction_),
                 field("fillRect", &Slider::fillRect_), field("handleRect", &Slider::handleRect_));

// The sides are named keys, so their order in a file does not matter, unlike a sprite's "border",
// which is an array read as left, bottom, right, top.
THRONG_STRUCT(RectOffset, field("left", &RectOffset::left), field("right", &RectOffset::right),
              field("top", &RectOffset::top), field("bottom", &RectOffset::bottom));

// Holds the whole set of layout fields. The horizontal and vertical groups below add none, so a
// field added here reaches both.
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

// Has no fields to set; placing the component on an object is the whole of its content.
THRONG_COMPONENT(RectMask2D);

// Base types are registered before the types that name them: Graphic before Image and Text,
// Selectable before Button, Toggle and Slider, LayoutGroup before its two directions. Structs used
// as fields also come first, ColorBlock before Selectable and RectOffset before LayoutGroup. Keep
// a new type in the same order.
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
    // Registers loading for Sprite alone. The render group has its own loader for .png and .jpg
    // files that yields Texture2D, so the same picture path can serve as either, depending on the
    // type that is asked for.
    RegisterUiAssetLoaders();
}

}  // namespace engine
