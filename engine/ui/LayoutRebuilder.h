#pragma once
// The layout pass: for a branch of the UI, every fitter and layout group sets widths from the
// top down, then heights (a text's height depends on its width), then every element's Transform
// is brought up to date. The frame runs it on every canvas after LateUpdate; code that needs
// sizes at once (to read a row's width right after filling it) calls it itself.
namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // Layout is rebuilt every frame, so marking is only a request for that; kept for callers.
    static void MarkLayoutForRebuild(RectTransform*) {}

private:
    static void RunAxis(RectTransform* rt, int axis);
};

}  // namespace engine
