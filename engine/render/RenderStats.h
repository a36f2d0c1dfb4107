#pragma once
// What the last frame drew: one draw call per instanced batch. Filled the same way by the GL
// renderer and the null renderer, so headless tests and benches read real numbers.
namespace engine {

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int vertices = 0;   // vertices processed (mesh vertices times instances)
    int instances = 0;  // objects drawn, summed over all batches
    int cameras = 0;
    int culled = 0;  // renderers left out because they were outside a camera's view
    // The UI pass, after the cameras: its draw calls and triangles are in the totals above too.
    int uiDrawCalls = 0;
    int uiItems = 0;  // draw-list items that put something on the screen
    int uiTriangles = 0;

    static const RenderStats& last() { return Slot(); }
    static void Publish(const RenderStats& s) { Slot() = s; }

private:
    static RenderStats& Slot() {
        static RenderStats last;
        return last;
    }
};

}  // namespace engine
