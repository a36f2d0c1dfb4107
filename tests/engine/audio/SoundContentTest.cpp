// The sounds the game plays by name are in the content folder, load, and are neither silent
// nor clipped.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

using namespace engine;
using namespace audiotest;

namespace {

// Loads each listed sound by its resource path and holds its length, loudness and peak against
// fixed bounds. The content folder has to be set before the first load.
TEST(SoundContent, EveryNamedSoundLoadsAndIsAudible) {
    Paths::SetContentDir(THRONG_CONTENT_DIR);
    ScopedLogCapture log;
    struct Case {
        const char* path;
        // Upper limit in seconds, so a wrong or badly trimmed file fails even if it loads.
        float maxLength;
    };
    const Case cases[] = {
        {"Sounds/sfx_intro", 3.0f},
        {"Sounds/sfx_click", 0.3f},
        {"Sounds/sfx_crowd_oohs_01", 4.0f},
        {"Sounds/sfx_crowd_oohs_02", 4.0f},
        {"Sounds/sfx_crowd_oohs_03", 4.0f},
        {"Sounds/sfx_crowd_applause_01", 5.0f},
        {"Sounds/sfx_crowd_applause_02", 5.0f},
        {"Sounds/sfx_crowd_applause_03", 5.0f},
        {"Sounds/sfx_type", 1.5f},
        {"Sounds/sfx_timer_0", 0.6f},
        {"Sounds/sfx_timer_1", 0.6f},
        {"Sounds/sfx_timer_-1", 1.5f},
        {"Sounds/sfx_unlock", 2.0f},
        {"Sounds/sfx_score_loop", 0.2f},
        {"Sounds/sfx_score_stop", 1.5f},
        {"tracks/theme_run", 40.0f},
        {"tracks/theme_boss", 40.0f},
    };
    for (const auto& c : cases) {
        auto clip = AudioClip::LoadResource(c.path);
        // ASSERT, because the checks below dereference the clip.
        ASSERT_NE(clip, nullptr) << c.path << "\n" << log->Dump();
        EXPECT_GT(clip->length(), 0.02f) << c.path;
        EXPECT_LE(clip->length(), c.maxLength) << c.path;
        EXPECT_GT(Rms(clip->data()), 0.01) << c.path << " is all but silent";
        // Float samples have full scale at 1.0, so a peak of exactly 1.0 still passes.
        EXPECT_LE(Peak(clip->data()), 1.0) << c.path << " clips";
    }
    // Drops the clips loaded from this folder before the paths are reset.
    AudioClip::ClearCache();
    Paths::Reset();
}

}  // namespace
