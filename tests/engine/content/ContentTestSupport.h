#pragma once
// The shared set-up of the content tests: a headless world reading the fixture content, the log
// captured, and a throw-away content folder for files a test writes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ContentTestTypes.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/ScratchForThisTest.h"

namespace contenttest {

inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(THRONG_FIXTURES_DIR) / "content";
}

// A content folder of its own, named "content" so messages read as they do in the game.
class TempContent {
public:
    TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    void Write(const std::string& path, const std::string& text) const;
    const std::filesystem::path& root() const { return root_; }

private:
    engine::testing::ScratchDir base_;
    std::filesystem::path root_;
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterContentTestTypes();
        engine::Log::ConsoleEnabled(false);
        engine::InstallContent(world, FixtureContent());
        engine::Resources::asyncFrames = 2;  // a test that changes these must not leak them
        engine::SceneManager::loadFrames = 3;
        Journal::Clear();
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Log::ConsoleEnabled(true);
    }
    // Error lines in the log.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (auto& l : capture_->lines())
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        return out;
    }

    engine::testing::World world;
    engine::ScopedLogCapture capture_;
};

}  // namespace contenttest
