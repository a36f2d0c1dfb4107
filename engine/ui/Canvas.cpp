/*
 * Fits root canvases to the screen and gathers what they draw. Enabled canvases register in
 * enabled_; RootCanvases filters that list to the active roots and sorts it by sortingOrder, then
 * by place in the hierarchy. ForceUpdateCanvases uses the sorted list to refresh each root's
 * transform and rebuild its layout, and CollectDrawLists uses it to join their draw items into one
 * list. scaleFactor, the number of screen pixels per canvas unit, underlies the size, the root
 * matrix, the transform and the draw context alike.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SortInPlace.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Where an object sits in the hierarchy: its scene, then its index at every level.
void HierarchyPath(const GameObject* g, std::vector<int>& path) {
    // Built from the object upwards, then reversed so that the scene compares first. Child 1 of
    // root 2 in scene 0 gives {0, 2, 1}. A parent's path is a prefix of its child's and so sorts
    // before it. A root without a scene counts as index 0 in scene 0.
    path.clear();
    const Transform* t = g->transform();
    while (t->parent()) {
        path.push_back(t->GetSiblingIndex());
        t = t->parent();
    }
    const GameObject* root = t->gameObject();
    int rootIndex = 0, sceneIndex = 0;
    if (Scene* s = root->scene()) {
        rootIndex = s->RootIndex(root);
        if (World* w = World::Current()) {
            const auto& scenes = w->scenes();
            for (std::size_t i = 0; i < scenes.size(); ++i)
                if (scenes[i].get() == s) sceneIndex = static_cast<int>(i);
        }
    }
    path.push_back(rootIndex);
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
}
}  // namespace

float Canvas::scaleFactor() const {
    // Falls back to 1 for a scale that is not positive, since size() divides by the result.
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // Blending logarithms makes doubling and halving cancel out. A 2000x500 screen with a
    // 1000x1000 reference has logs 1 and -1, so a match of 0.5 gives a scale of 1, where averaging
    // the ratios would give 1.25. Match 0 follows the width alone and 1 the height alone.
    const float logW = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::size() const {
    // A 1920x1080 screen at scale 1.5 is 1280x720 canvas units.
    return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
           scaleFactor();
}

glm::mat4 Canvas::rootMatrix() const {
    const float s = scaleFactor();
    const glm::vec3 centre(static_cast<float>(Screen::width()) * 0.5f,
                           static_cast<float>(Screen::height()) * 0.5f, 0.0f);
    // Scales first, then moves, so the canvas origin lands on the screen centre. At scale 2 on an
    // 800x600 screen, (10, 0) maps to (420, 300).
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(s));
}

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return false;
    // Looks at every ancestor, not just the parent, since plain objects may sit between nested
    // canvases.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

void Canvas::Awake() {
    RectTransform* rt = RectTransform::Of(gameObject());
    rt->canvas_ = this;
    ApplyRootTransform();
}

void Canvas::OnEnable() {
    // Registers at most once; a duplicate entry would draw the canvas twice.
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void Canvas::OnDisable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
}

void Canvas::OnDestroy() {
    // Repeats the removal so that enabled_ cannot keep a pointer to a destroyed canvas; it does no
    // harm if the canvas is already out.
    OnDisable();
    // Clears the link only if it still points here, as another canvas may have claimed the
    // RectTransform.
    if (auto* rt = gameObject()->GetComponent<RectTransform>(); rt && rt->canvas_ == this)
        rt->canvas_ = nullptr;
}

// The canvas object's Transform covers the screen too, so its children's Transforms read screen
// pixels (code that flies a coin to a UI icon reads its position).
void Canvas::ApplyRootTransform() {
    if (!isRootCanvas()) return;
    Transform* t = transform();
    const float s = scaleFactor();
    const glm::vec3 centre(static_cast<float>(Screen::width()) * 0.5f,
                           static_cast<float>(Screen::height()) * 0.5f, 0.0f);
    glm::vec3 parentScale(1.0f);
    if (Transform* p = t->parent()) parentScale = p->lossyScale();
    // Dividing by the parent's scale cancels it: a factor of 2 under a parent scaled by 4 gives a
    // local 0.5, which is 2 in the world. A zero axis is treated as 1 to avoid dividing by zero.
    const glm::vec3 local(s / (parentScale.x != 0.0f ? parentScale.x : 1.0f),
                          s / (parentScale.y != 0.0f ? parentScale.y : 1.0f),
                          s / (parentScale.z != 0.0f ? parentScale.z : 1.0f));
    // Written only when it differs, because this runs for every root canvas on each forced update.
    if (t->localScale() != local) t->localScale(local);
    if (t->parent()) {
        if (t->position() != centre) t->position(centre);
        t->rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        // Without a parent, local and world values are the same.
        if (t->localPosition() != centre) t->localPosition(centre);
        if (t->localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            t->localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    RootCanvases(out);
    return out;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    struct Entry {
        Canvas* canvas = nullptr;
        std::vector<int> path;
    };
    // Kept between frames with their paths' storage: the canvases are sorted every frame.
    thread_local std::vector<Entry> entries;
    // Counts the entries filled by this call. Those past n are left over from earlier calls and
    // may hold pointers to destroyed canvases, so nothing below may read them.
    std::size_t n = 0;
    for (Canvas* c : enabled_)
        if (c->isActiveAndEnabled() && !c->destroying() && c->isRootCanvas()) {
            if (entries.size() <= n) entries.resize(n + 1);
            entries[n].canvas = c;
            HierarchyPath(c->gameObject(), entries[n].path);
            ++n;
        }
    StableSortInPlace(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n),
                      [](const Entry& a, const Entry& b) {
                          // Lower orders come first; the hierarchy path decides between equals.
                          if (a.canvas->sortingOrder != b.canvas->sortingOrder)
                              return a.canvas->sortingOrder < b.canvas->sortingOrder;
                          return a.path < b.path;
                      });
    out.clear();
    for (std::size_t i = 0; i < n; ++i) out.push_back(entries[i].canvas);
}

DrawList Canvas::CollectDrawList() const {
    DrawList out;
    CollectDrawList(out);
    return out;
}

// Appends to `out` without clearing it, which lets CollectDrawLists run several canvases into one
// list.
void Canvas::CollectDrawList(DrawList& out) const {
    const float scale = scaleFactor();
    CanvasWalker::Walk(*this, [&](GameObject& g, RectTransform& rt, const ElementState& state) {
        if (state.alpha <= 0.0f) return;  // nothing of it shows
        DrawContext ctx;
        bool haveMatrix = false;
        g.ForEachComponent<Graphic>([&](Graphic* graphic) {
            if (!graphic->enabled()) return;
            // Filled at the first enabled graphic and shared by the rest on this object, so
            // objects without one never compute the matrix.
            if (!haveMatrix) {
                ctx.localToScreen = rt.localToWorld();
                ctx.alpha = state.alpha;
                ctx.clipped = state.clipped;
                ctx.clipRect = state.clipRect;
                ctx.canvasScale = scale;
                ctx.referencePixelsPerUnit = referencePixelsPerUnit;
                haveMatrix = true;
            }
            // Marks where this graphic's items begin, so the clean-up below leaves earlier
            // graphics and canvases alone.
            const std::size_t before = out.size();
            graphic->PopulateDrawItems(ctx, out);
            // Items that cannot show (fully transparent, or clipped away) are left out.
            out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                     [](const DrawItem& d) {
                                         return d.color.a <= 0.0f ||
                                                (d.clipped &&
                                                 (d.clipRect.width <= 0.0f || d.clipRect.height <= 0.0f));
                                     }),
                      out.end());
        });
    });
}

DrawList Canvas::CollectDrawLists() {
    DrawList all;
    CollectDrawLists(all);
    return all;
}

void Canvas::CollectDrawLists(DrawList& all) {
    thread_local std::vector<Canvas*> canvases;
    RootCanvases(canvases);
    all.clear();
    for (Canvas* c : canvases) c->CollectDrawList(all);
}

void Canvas::ForceUpdateCanvases() {
    thread_local std::vector<Canvas*> canvases;
    RootCanvases(canvases);
    // Walks a copy, so a canvas enabled or disabled during a rebuild cannot upset the loop.
    for (Canvas* c : canvases) {
        // Brings the transform up to date with the current screen size before the layout is
        // rebuilt.
        c->ApplyRootTransform();
        LayoutRebuilder::ForceRebuildLayoutImmediate(c->rectTransform());
    }
}

}  // namespace engine
