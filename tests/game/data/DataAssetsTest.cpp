// The game's data assets through the content layer: the shipped files load by path, a malformed
// one fails with one error naming the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "game/data/ConfigAsset.h"
#include "game/data/DataAssets.h"
#include "game/data/StagesAsset.h"
#include "tests/support/ScratchForThisTest.h"

namespace {

// The resource root is shared by the whole process, so the destructor points it back at the
// shipped content for the tests that follow.
class DataAssetFiles : public ::testing::Test {
protected:
    DataAssetFiles() {
        game::DataAssets::Register();
        game::DataAssets::Register();  // twice is harmless
    }
    ~DataAssetFiles() override { engine::Resources::SetRoot(THRONG_CONTENT_DIR); }
    // A content folder of its own holding one file.
    void Write(const std::string& path, const std::string& text) {
        // Opening a stream does not create missing folders, so "data" has to exist before the file
        // in it can be written.
        std::filesystem::create_directories((scratch / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the root is switched.
        std::ofstream(scratch / path) << text;
        engine::Resources::SetRoot(scratch);
    }
    const engine::testing::ScratchDir scratch = engine::testing::ScratchForThisTest();
};

TEST_F(DataAssetFiles, TheShippedAssetsLoadByPath) {
    engine::Resources::SetRoot(THRONG_CONTENT_DIR);
    std::string error;
    auto config = engine::Resources::Load<game::ConfigAsset>("data/ConfigAsset", &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->gameConfig.easyStage(), 20);
    auto stages = engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath, &error);
    ASSERT_TRUE(stages) << error;
    // Positions count from 0, so the twenty-first stage is at 20; at() throws if the shipped list
    // is shorter.
    EXPECT_EQ(*stages->list.at(20)->id, "Stage21");
    // Equal shared pointers mean the same object, so the second load did not build another
    // catalog.
    EXPECT_EQ(engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath), stages) << "cached";
}

TEST_F(DataAssetFiles, AMalformedAssetFailsWithOneErrorNamingFileAndField) {
    // The list is well formed apart from one fraction where a whole number belongs, so the error
    // can name the exact entry and field.
    Write("data/StagesAsset.json",
          R"({"type": "StagesAsset", "fields": {"list": [{"id": "A", "star": 1.5}]}})");
    engine::ScopedLogCapture log;
    std::string error;
    EXPECT_EQ(engine::Resources::Load<game::StagesAsset>("data/StagesAsset", &error), nullptr);
    EXPECT_NE(error.find("data/StagesAsset.json: list[0].star: expected a whole number"), std::string::npos)
        << error;
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "list[0].star"), 1) << log->Dump();
}

}  // namespace
