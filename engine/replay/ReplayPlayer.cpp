/*
 * Feeds a recorded run back in two ways: the tap set by Install lets FeedFrame replace the fresh
 * events, and the backend from Wrap gets its frame lengths from FrameSeconds. Tap and backend
 * refer to the player without owning it, so the player must outlive the wrapped backend, and its
 * destructor clears the tap. FeedFrame moves two cursors forward and never back, so a player goes
 * through its replay once.
 */
#include "engine/replay/ReplayPlayer.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {

namespace {

// The real platform for its window and its quit requests; the frames' lengths from the replay.
class ReplayingBackend : public Backend {
public:
    ReplayingBackend(std::unique_ptr<Backend> inner, const ReplayPlayer& player)
        : inner_(std::move(inner)), player_(player) {}
    const char* name() const override { return inner_->name(); }
    bool headless() const override { return inner_->headless(); }
    void StartEarly() override { inner_->StartEarly(); }
    bool Init(std::string* error) override { return inner_->Init(error); }
    void PollEvents(World& world) override { inner_->PollEvents(world); }
    float NextFrameSeconds() override {
        inner_->NextFrameSeconds();  // a window keeps its own clock going
        // The length is for the coming frame, hence + 1, the same number RecordingBackend files it
        // under.
        return player_.FrameSeconds(Time::frameCount() + 1);
    }
    void EndFrame(World& world) override { inner_->EndFrame(world); }
    void Shutdown() override { inner_->Shutdown(); }

private:
    std::unique_ptr<Backend> inner_;
    const ReplayPlayer& player_;
};

}  // namespace

ReplayPlayer::ReplayPlayer(ReplayData data) : data_(std::move(data)) {}

ReplayPlayer::~ReplayPlayer() {
    if (installed_) Input::frameTap = nullptr;
}

void ReplayPlayer::Install() {
    Input::frameTap = [this](std::vector<InputEvent>& fresh) { FeedFrame(Time::frameCount(), fresh); };
    installed_ = true;
}

std::unique_ptr<Backend> ReplayPlayer::Wrap(std::unique_ptr<Backend> inner) {
    return std::make_unique<ReplayingBackend>(std::move(inner), *this);
}

float ReplayPlayer::FrameSeconds(long frame) const {
    // With steps at frames 1 and 50, frame 49 gets the first length and frame 50 the second. A
    // frame before the first step gets the first length too.
    float seconds = data_.steps.front().seconds;
    for (const auto& s : data_.steps) {
        if (s.frame > frame) break;
        seconds = s.seconds;
    }
    return seconds;
}

void ReplayPlayer::FeedFrame(long frame, std::vector<InputEvent>& fresh) {
    // Only what was recorded reaches the game: a live finger would change the run.
    fresh.clear();
    // With <= instead of ==, entries of a frame that was passed over are still caught up.
    while (nextScreen_ < data_.screens.size() && data_.screens[nextScreen_].frame <= frame) {
        const auto& s = data_.screens[nextScreen_++];
        Screen::SetSize(s.width, s.height);
    }
    while (nextEvent_ < data_.events.size() && data_.events[nextEvent_].frame <= frame)
        fresh.push_back(data_.events[nextEvent_++].event);
}

}  // namespace engine
