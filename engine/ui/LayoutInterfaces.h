#pragma once
// What the layout pass asks of components. An element tells its sizes (a negative value means
// "no opinion"); a controller sets sizes and positions, first across, then up and down; a
// self-controller (a content size fitter) sizes its own object before the groups size children.
namespace engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0.0f; }
    virtual float preferredWidth() const { return 0.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return 0.0f; }
    virtual float preferredHeight() const { return 0.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    // Among several elements on one object, the highest priority with an opinion wins.
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
