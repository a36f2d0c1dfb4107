#pragma once
// Records a run as it plays: the input of every frame (whatever made it: a finger, the mouse, the
// bot), each frame's length and the screen size, into a replay file (ReplayFile.h).
//
//   ReplayRecorder recorder;
//   recorder.Start("run.replay", header, &error);      // before the first frame
//   auto backend = recorder.Wrap(std::move(platform));  // the frames' lengths
//   ... run ...
//   recorder.Finish();                                  // the end line
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Backend.h"
#include "engine/replay/ReplayFile.h"

namespace engine {

class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Writes the header and starts listening to input; false with `error` when the file cannot
    // be made.
    bool Start(const std::filesystem::path& file, const ReplayData& header, std::string* error);
    // The platform, unchanged, except that the length of each frame is written down.
    std::unique_ptr<Backend> Wrap(std::unique_ptr<Backend> inner);
    // Stops listening and writes the end line; returns why writing failed ("" when it did not).
    std::string Finish();

    // ---- What the wrapped platform and the input tap report.
    void OnFrameSeconds(long frame, float seconds);
    void OnFrameInput(long frame, const std::vector<InputEvent>& fresh);

private:
    ReplayWriter writer_;
    bool listening_ = false;
    bool anyStep_ = false;
    float lastSeconds_ = 0.0f;
    int width_ = -1, height_ = -1;
    long lastFrame_ = 0;
};

}  // namespace engine
