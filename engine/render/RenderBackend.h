#pragma once
// Where a frame's camera passes go: the GL renderer draws them, the null renderer counts them.
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"

namespace engine {

class UiGeometry;
struct UiBatch;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void BeginFrame(int surfaceWidth, int surfaceHeight, bool anyCamera) = 0;
    virtual void DrawPass(const CameraPass& pass, RenderStats& stats) = 0;
    // The UI over everything the cameras drew, in screen pixels.
    virtual void DrawUi(const UiGeometry& ui, RenderStats& stats) = 0;
    virtual void EndFrame() {}
    // A pass outside any frame: leaves the drawing state as it found it.
    virtual void DrawPassAlone(const CameraPass& pass, RenderStats& stats) { DrawPass(pass, stats); }

protected:
    // The one place draw calls, triangles and instances are counted.
    static void Count(const DrawBatch& b, RenderStats& stats);
    static void Count(const UiBatch& b, RenderStats& stats);
};

}  // namespace engine
