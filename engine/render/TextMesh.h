#pragma once
// Text standing in the world (damage numbers, gate labels). Its glyphs lie in the object's
// x/y plane, readable from a camera looking along +z. `characterSize` is the height of a line
// in metres; `anchor` is the point of the text block that sits on the object's origin.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/TextAnchor.h"  // one anchor type for world and screen text

namespace engine {

class TextMesh final : public Component {
public:
    std::string text;
    float characterSize = 0.5f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    Color color = colors::white;
    std::shared_ptr<Font> font;  // Font::Default() when none

    // The glyph quads in local space, rebuilt only when something above changed.
    const std::shared_ptr<Mesh>& mesh();
    const std::shared_ptr<Font>& drawFont();

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "TextMesh"; }

protected:
    void OnEnable() override { RenderRegistry<TextMesh>::Add(this); }
    void OnDisable() override { RenderRegistry<TextMesh>::Remove(this); }

private:
    template <class>
    friend class RenderRegistry;
    int renderSlot_ = -1;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>("Text");
    // What the mesh was built from.
    std::string builtText_;
    float builtSize_ = -1.0f, builtSpacing_ = -1.0f;
    TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
    TextAlignment builtAlignment_ = TextAlignment::Center;
    const Font* builtFont_ = nullptr;
};

}  // namespace engine
