/*
 * Works out an element's rectangle and position from its parent's rectangle, and keeps the
 * ordinary Transform in step with them. Moves can arrive from both sides: setters change the
 * layout values and write the Transform, while a direct move of the Transform is noticed by
 * comparing it with the last written position and is folded back into the layout. A root canvas
 * breaks the chain, since it supplies the size and matrix of its own element. Drawing and hit
 * testing both go through the matrix built here.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* g) {
    if (!g) return nullptr;
    if (auto* rt = g->GetComponent<RectTransform>()) return rt;
    return g->AddComponent<RectTransform>();
}

// Takes the Transform's position at first use as the baseline, so only later moves count as moves;
// z is adopted as it stands. Without an object it does nothing and tries again on the next call.
void RectTransform::Bind() const {
    if (bound_ || !gameObject()) return;
    bound_ = true;
    const glm::vec3 lp = transform()->localPosition();
    z_ = lp.z;
    lastWritten_ = lp;
}

// Someone moved the Transform itself since we last wrote it: that move is the layout's now.
void RectTransform::Pull() const {
    Bind();
    // A canvas places its own element, so a changed position there is not a move for the layout to
    // adopt.
    if (!gameObject() || drivingCanvas()) return;
    const glm::vec3 lp = transform()->localPosition();
    if (lp == lastWritten_) return;
    // Only the difference is added, which keeps the anchors' part out: last written at x 100 and
    // now at 130, anchored_ gains 30.
    anchored_ += glm::vec2(lp.x - lastWritten_.x, lp.y - lastWritten_.y);
    z_ = lp.z;
    lastWritten_ = lp;
}

// A canvas nested inside another does not drive its element, which is then laid out like any
// other.
Canvas* RectTransform::drivingCanvas() const {
    return canvas_ && canvas_->isRootCanvas() ? canvas_ : nullptr;
}

void RectTransform::Apply() {
    if (!gameObject()) return;
    // Must come before the position is computed, or a direct move would be overwritten and lost.
    Pull();
    if (Canvas* c = drivingCanvas()) {
        c->ApplyRootTransform();
        return;
    }
    const glm::vec3 lp(AnchorReference() + anchored_, z_);
    if (lp != transform()->localPosition()) transform()->localPosition(lp);
    lastWritten_ = lp;
}

void RectTransform::ApplySubtree() {
    if (!gameObject()) return;  // not on an object yet (content sets layouts before attaching)
    const RectTransform* p = parentRect();
    // Without a parent rectangle an empty one is used: anchors then have no effect and sizeDelta
    // is the size.
    ApplySubtreeWithin(p ? p->rect() : Rect{});
}

// As Apply, with the parent's rectangle handed down: every element's rectangle is made once for
// the walk, not again by each child and grandchild asking up the chain.
void RectTransform::ApplySubtreeWithin(const Rect& parent) {
    Pull();
    Rect mine;
    if (Canvas* c = drivingCanvas()) {
        c->ApplyRootTransform();
        mine = rect();
    } else {
        const glm::vec3 lp(ReferenceIn(parent) + anchored_, z_);
        if (lp != transform()->localPosition()) transform()->localPosition(lp);
        lastWritten_ = lp;
        mine = RectIn(parent.size());
    }
    // The walk ends at a child without a RectTransform; elements below such a child are not
    // reached from here.
    for (Transform* child : transform()->children())
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->ApplySubtreeWithin(mine);
}

RectTransform* RectTransform::parentRect() const {
    if (!gameObject()) return nullptr;
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Climbs to the top and keeps the last canvas found, so the result is the outermost one, not the
// nearest.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Transform* t = gameObject() ? transform() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    return ReferenceIn(p ? p->rect() : Rect{});
}

// The point anchored_ is measured from: the pivot's place between the two anchors. In a parent
// from -100 to 100 with anchors 0 and 1, a pivot of 0.5 gives 0.
glm::vec2 RectTransform::ReferenceIn(const Rect& parent) const {
    return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// The rectangle is in the element's own space, with the pivot at the origin. A parent 200 wide,
// anchors 0 and 1 and a sizeDelta of -20 give a width of 180, which a pivot of 0.5 places from -90
// to 90.
Rect RectTransform::RectIn(glm::vec2 parentSize) const {
    const glm::vec2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Asks up the chain through every parent on each call, so walks over many elements hand the
// parent's rectangle down instead.
Rect RectTransform::rect() const {
    if (Canvas* c = drivingCanvas()) {
        const glm::vec2 size = c->size();
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    const RectTransform* p = parentRect();
    return RectIn(p ? p->rect().size() : glm::vec2(0.0f));
}

void RectTransform::anchorMin(glm::vec2 v) {
    Pull();
    anchorMin_ = v;
    ApplySubtree();
}
void RectTransform::anchorMax(glm::vec2 v) {
    Pull();
    anchorMax_ = v;
    ApplySubtree();
}
void RectTransform::pivot(glm::vec2 v) {
    Pull();
    pivot_ = v;
    ApplySubtree();
}
void RectTransform::sizeDelta(glm::vec2 v) {
    Pull();
    sizeDelta_ = v;
    ApplySubtree();
}

glm::vec2 RectTransform::anchoredPosition() const {
    Pull();
    return anchored_;
}
void RectTransform::anchoredPosition(glm::vec2 v) {
    // Settles any direct move before v replaces it; left for Apply to find, that move would be
    // added on top of v.
    Pull();
    anchored_ = v;
    // Children depend on this element's rectangle, which does not contain its position, so they
    // need no update.
    Apply();
}
glm::vec3 RectTransform::anchoredPosition3D() const {
    Pull();
    return {anchored_, z_};
}
void RectTransform::anchoredPosition3D(glm::vec3 v) {
    Pull();
    anchored_ = glm::vec2(v);
    z_ = v.z;
    Apply();
}

// The offsets run from each anchor corner to the matching corner of the rectangle: a sizeDelta of
// 100 with a pivot of 0.5 at position 0 gives -50 and 50.
glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

// Moves the lower left corner and leaves the upper right where it is. Going from -50 to -30 with a
// size of 100 and a pivot of 0.5 makes the size 80 and the position 10, so the far edge stays at
// 50.
void RectTransform::offsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    Pull();
    sizeDelta_ -= offset;
    anchored_ += offset * (glm::vec2(1.0f) - pivot_);
    ApplySubtree();
}
void RectTransform::offsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    Pull();
    sizeDelta_ += offset;
    // The pivot's share of the growth moves the position, which holds the lower left corner still.
    anchored_ += offset * pivot_;
    ApplySubtree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const RectTransform* p = parentRect();
    const float parentSize = p ? p->rect().size()[a] : 0.0f;
    Pull();
    // RectIn solved for sizeDelta: a size of 150 in a parent of 200 with anchors 0 and 1 needs
    // -50. The position is untouched, so the element grows around its pivot.
    sizeDelta_[a] = size - parentSize * (anchorMax_[a] - anchorMin_[a]);
    ApplySubtree();
}

// Pins both anchors to the edge on one axis and leaves the other axis alone. From the top, an
// inset of 10 and a size of 40 with a pivot of 0.5 give -10 - 20 = -30, so the element covers 10
// to 50 below the edge.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    Pull();
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin_[a] = anchor;
    anchorMax_[a] = anchor;
    sizeDelta_[a] = size;
    anchored_[a] = fromEnd ? -inset - size * (1.0f - pivot_[a]) : inset + size * pivot_[a];
    ApplySubtree();
}

void RectTransform::Stretch() {
    Pull();
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    sizeDelta_ = glm::vec2(0.0f);
    anchored_ = glm::vec2(0.0f);
    ApplySubtree();
}

glm::mat4 RectTransform::localToWorld() const {
    if (!gameObject()) return glm::mat4(1.0f);
    if (Canvas* c = drivingCanvas()) return c->rootMatrix();
    // Up to the canvas that drives the chain (or the first element without a rectangle above
    // it), then down again, each level's rectangle made once: the draw asks this of every
    // element, and asking each parent for its matrix and its rectangle apart made it climb the
    // chain once per level.
    thread_local std::vector<const RectTransform*> chain;
    // The buffer is shared by all calls on this thread, so it starts empty and must not be used by
    // a nested call.
    chain.clear();
    glm::mat4 m(1.0f);
    Rect parentRect{};
    for (const RectTransform* at = this;;) {
        const RectTransform* p = at->parentRect();
        if (!p) {
            // A parent without a rectangle still passes on its matrix, while parentRect stays
            // empty.
            if (Transform* t = at->transform()->parent()) m = t->localToWorldMatrix();
            chain.push_back(at);
            break;
        }
        chain.push_back(at);
        if (Canvas* c = p->drivingCanvas()) {
            m = c->rootMatrix();
            parentRect = p->rect();
            break;
        }
        at = p;
    }
    // The chain was gathered from this element upwards, so it is walked backwards to multiply
    // parents before children.
    for (std::size_t i = chain.size(); i-- > 0;) {
        const RectTransform* at = chain[i];
        at->Pull();
        // Uses the layout values instead of the Transform's position, so the matrix is current
        // even before the next Apply.
        const glm::vec3 lp(at->ReferenceIn(parentRect) + at->anchored_, at->z_);
        m = glm::translate(m, lp) * glm::mat4_cast(at->transform()->localRotation()) *
            glm::scale(glm::mat4(1.0f), at->transform()->localScale());
        // Replaced only after lp has used the parent's rectangle; from here on it is the next
        // level's parent.
        parentRect = at->RectIn(parentRect.size());
    }
    return m;
}

void RectTransform::GetLocalCorners(glm::vec3 (&c)[4]) const {
    const Rect r = rect();
    c[0] = {r.xMin(), r.yMin(), 0.0f};
    c[1] = {r.xMin(), r.yMax(), 0.0f};
    c[2] = {r.xMax(), r.yMax(), 0.0f};
    c[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(glm::vec3 (&c)[4]) const {
    GetLocalCorners(c);
    const glm::mat4 m = localToWorld();
    for (auto& p : c) p = glm::vec3(m * glm::vec4(p, 1.0f));
}

// A rotated element gets the upright box around its four corners, which is larger than the element
// itself.
Rect RectTransform::screenRect() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return Rect::MinMax(lo, hi);
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const {
    // UI lies in its z = const plane, so the 2D part of the matrix is enough.
    const glm::mat4 m = localToWorld();
    const glm::vec2 ax(m[0]), ay(m[1]), origin(m[3]);
    const float det = ax.x * ay.y - ax.y * ay.x;
    // An element scaled to nothing has no inverse; local is then left unset.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 d = screen - origin;
    // Inverts the 2D matrix by Cramer's rule. With a scale of 2 and the origin at 100, 50, the
    // screen point 140, 70 gives d = 40, 20 and det = 4, hence local 20, 10.
    local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
    return true;
}

// Testing in local space keeps the hit exact for rotated elements, unlike a test against
// screenRect.
bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace engine
