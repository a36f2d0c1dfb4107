/*
 * Takes down a live run from two sides: the backend from Wrap reports frame lengths to
 * OnFrameSeconds, and the tap set by Start reports input to OnFrameInput. Both write through one
 * ReplayWriter, which drops lines once Finish has closed it, so the wrapped backend may run on
 * after that but must not be used once the recorder is gone. The tap also supplies the frame
 * number that Finish puts in the end line.
 */
#include "engine/replay/ReplayRecorder.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace engine {

namespace {

// Passes everything through to the real platform and notes how long each frame is.
class RecordingBackend : public Backend {
public:
    RecordingBackend(std::unique_ptr<Backend> inner, ReplayRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}
    const char* name() const override { return inner_->name(); }
    bool headless() const override { return inner_->headless(); }
    void StartEarly() override { inner_->StartEarly(); }
    bool Init(std::string* error) override { return inner_->Init(error); }
    void PollEvents(World& world) override { inner_->PollEvents(world); }
    float NextFrameSeconds() override {
        const float seconds = inner_->NextFrameSeconds();
        recorder_.OnFrameSeconds(Time::frameCount() + 1, seconds);
        return seconds;
    }
    void EndFrame(World& world) override { inner_->EndFrame(world); }
    void Shutdown() override { inner_->Shutdown(); }

private:
    std::unique_ptr<Backend> inner_;
    ReplayRecorder& recorder_;
};

}  // namespace

ReplayRecorder::~ReplayRecorder() {
    if (listening_) Input::frameTap = nullptr;
}

bool ReplayRecorder::Start(const std::filesystem::path& file, const ReplayData& header, std::string* error) {
    if (!writer_.Open(file, header, error)) return false;
    // Set once the file is open, so a failed start leaves an existing tap alone.
    Input::frameTap = [this](std::vector<InputEvent>& fresh) { OnFrameInput(Time::frameCount(), fresh); };
    listening_ = true;
    return true;
}

std::unique_ptr<Backend> ReplayRecorder::Wrap(std::unique_ptr<Backend> inner) {
    return std::make_unique<RecordingBackend>(std::move(inner), *this);
}

void ReplayRecorder::OnFrameSeconds(long frame, float seconds) {
    // Written only when it changes: a fixed-step run has a single step line.
    if (anyStep_ && seconds == lastSeconds_) return;
    // Without this flag a first length of 0 would equal the initial lastSeconds_ and go unwritten.
    // Lengths 0.02, 0.02, 0.05 from frame 1 give "step 1 0.02" and "step 3 0.05".
    anyStep_ = true;
    lastSeconds_ = seconds;
    writer_.Step(frame, seconds);
}

void ReplayRecorder::OnFrameInput(long frame, const std::vector<InputEvent>& fresh) {
    // Updated on frames without events too, since it becomes the run's frame count.
    lastFrame_ = frame;
    // Touches land in pixels: the same tap on another screen size is another tap.
    if (Screen::width() != width_ || Screen::height() != height_) {
        // Both start at -1, so the first frame writes its size, ahead of its events.
        width_ = Screen::width();
        height_ = Screen::height();
        writer_.Screen(frame, width_, height_);
    }
    for (const InputEvent& e : fresh) writer_.Event(frame, e);
}

std::string ReplayRecorder::Finish() {
    if (listening_) Input::frameTap = nullptr;
    listening_ = false;
    return writer_.Finish(lastFrame_);
}

}  // namespace engine
