/*
 * Stores layout sizes as plain values and hands them out through the interfaces that LayoutUtility
 * queries. The setters trigger no layout themselves; a new value counts when sizes are next
 * gathered.
 */
#pragma once
// Overrides the sizes an object would otherwise report to layout groups (any value left at -1
// keeps the object's own), or takes it out of the group's layout altogether.
#include "engine/core/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class LayoutElement final : public Component, public ILayoutElement, public ILayoutIgnorer {
public:
    float minWidth() const override { return minWidth_; }
    void minWidth(float v) { minWidth_ = v; }
    float minHeight() const override { return minHeight_; }
    void minHeight(float v) { minHeight_ = v; }
    float preferredWidth() const override { return preferredWidth_; }
    void preferredWidth(float v) { preferredWidth_ = v; }
    float preferredHeight() const override { return preferredHeight_; }
    void preferredHeight(float v) { preferredHeight_ = v; }
    float flexibleWidth() const override { return flexibleWidth_; }
    void flexibleWidth(float v) { flexibleWidth_ = v; }
    float flexibleHeight() const override { return flexibleHeight_; }
    void flexibleHeight(float v) { flexibleHeight_ = v; }
    int layoutPriority() const override { return priority_; }
    void layoutPriority(int v) { priority_ = v; }
    bool ignoreLayout() const override { return ignoreLayout_; }
    // Has an effect only while the component is enabled, since IgnoresLayout passes over disabled
    // ones.
    void ignoreLayout(bool v) { ignoreLayout_ = v; }

    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "LayoutElement"; }

private:
    // Negative means no opinion, so LayoutUtility goes on to the object's other elements. Zero is
    // an opinion: a preferred width of 0 here beats an Image's 64.
    float minWidth_ = -1.0f, minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f, preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f, flexibleHeight_ = -1.0f;
    // One above the interface's default of 0, so a value set here wins over an element such as
    // Image, even when it is smaller.
    int priority_ = 1;
    bool ignoreLayout_ = false;
};

}  // namespace engine
