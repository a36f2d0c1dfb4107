// A stage with its own track: loading it brings the boss track in, unloading it puts the usual
// run track back; neither starts playing by itself (the run does that).
#include <gtest/gtest.h>

#include "AudioGameSupport.h"
#include "engine/core/World.h"
#include "game/audio/MusicManager.h"
#include "game/audio/StageMusic.h"
#include "game/state/GameStateManager.h"

using namespace audio_game_test;
using game::MusicManager;

namespace {

// Runs a music manager and a stage's own music object in one test world and follows, by clip name,
// which track the manager holds: the run track, then the boss track, then the run track again. The
// clip and the latency are statics of MusicManager, so the fixture clears the clip before and
// after each test and starts from zero latency.
class StageTrack : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        MusicManager::audioClip.reset();
        MusicManager::latency(0.0f);
    }
    // Undoes SetUp in reverse order: the clip is let go first, then the base world.
    void TearDown() override {
        MusicManager::audioClip.reset();
        AudioWorld::TearDown();
    }
};

// Gives "none" while no clip is held, so the waits can poll before the first track has arrived.
std::string Current() {
    return MusicManager::AudioClip() ? MusicManager::AudioClip()->name() : std::string("none");
}

}  // namespace

TEST_F(StageTrack, ABossStageSwitchesToItsTrackAndGivesTheRunTrackBackWhenItGoes) {
    UseSilent();
    world_->Spawn("State").Add<game::GameStateManager>();
    game::GameStateManager::LoadGame();
    auto& g = world_->Spawn("Music");
    auto* source = &g.Add<engine::AudioSource>();
    auto* music = &g.Add<MusicManager>();
    world_->Step();
    music->StartRoutine(MusicManager::Load({}, "theme_run"));
    ASSERT_TRUE(world_->RunUntil([] { return Current() == "theme_run"; }, 3.0));

    engine::GameObject& stage = world_->Spawn("Music");
    stage.Add<game::StageMusic>();
    ASSERT_TRUE(world_->RunUntil([] { return Current() == "theme_boss"; }, 3.0)) << Current();
    EXPECT_FALSE(source->isPlaying()) << "the run starts the music, not the stage";

    engine::Destroy(&stage);
    ASSERT_TRUE(world_->RunUntil([] { return Current() == "theme_run"; }, 3.0)) << Current();
    EXPECT_FALSE(source->isPlaying());
}
