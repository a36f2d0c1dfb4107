#pragma once
// Plays a replay back: the recorded input replaces whatever the platform or a bot would give, each
// frame has its recorded length and the screen its recorded size, so the game goes exactly the
// way it went. The random draws' starting number, the content and the data folder are the
// caller's to set up from the replay's header before the world starts.
#include <memory>

#include "engine/platform/Backend.h"
#include "engine/replay/ReplayFile.h"

namespace engine {

class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayData data);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Takes over the input from the next frame on.
    void Install();
    // The platform (a window still shows the run), with the recorded frame lengths.
    std::unique_ptr<Backend> Wrap(std::unique_ptr<Backend> inner);
    const ReplayData& data() const { return data_; }

    // ---- What the wrapped platform and the input tap ask.
    float FrameSeconds(long frame) const;
    void FeedFrame(long frame, std::vector<InputEvent>& fresh);

private:
    ReplayData data_;
    std::size_t nextEvent_ = 0;
    std::size_t nextScreen_ = 0;
    bool installed_ = false;
};

}  // namespace engine
