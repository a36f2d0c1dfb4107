#pragma once
// Input made up by tests and the autoplay bot. It goes through the same queue as the window's
// events, so whatever reads input cannot tell the difference. Positions are engine screen space
// (pixels, origin bottom-left, y up).
//
// The immediate calls queue one event for the next input phase. The scripted calls lay out
// events over the coming frames, one script after the other:
//   Tap   down on the next frame, up on the frame after;
//   Hold  down, held for `frames` more frames, then up;
//   Drag  down at `from`; `frames` frames of even steps that end at `to`; up at `to` on the
//         frame after (frames + 2 frames in all).
// Play(world) steps a world until every script has been fed.
#include <deque>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputEvent.h"
#include "engine/input/Key.h"

namespace engine {

class SyntheticInput {
public:
    static void Press(glm::vec2 position, int pointerId = 0);
    static void MoveTo(glm::vec2 position, int pointerId = 0);
    static void Release(glm::vec2 position, int pointerId = 0);
    static void KeyDown(Key key);
    static void KeyUp(Key key);

    static void Tap(glm::vec2 position, int pointerId = 0);
    static void Hold(glm::vec2 position, int frames, int pointerId = 0);
    static void Drag(glm::vec2 from, glm::vec2 to, int frames, int pointerId = 0);
    static void PressKey(Key key);  // down, and up on the next frame
    static void Wait(int frames);   // nothing for `frames` frames (between scripts)

    static bool busy() { return !frames_.empty(); }
    static int framesQueued() { return static_cast<int>(frames_.size()); }

    template <class W>
    static void Play(W& world, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames && busy(); ++i) world.Step(1);
    }

    // The input phase's side: queues this frame's scripted events.
    static void FeedFrame();
    static void Reset() { frames_.clear(); }

private:
    static inline std::deque<std::vector<InputEvent>> frames_;
};

}  // namespace engine
