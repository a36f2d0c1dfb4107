// Stage navigation meshes baked with the content: each bake is what a build from its stage's
// ground gives, the game's own stage loads read the bake instead of building, and a bake that is
// damaged, stale or missing costs a build, never the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "game/state/GameStateManager.h"
#include "tests/scenario/GameWorld.h"
#include "tests/support/ContentOverlay.h"
#include "tools/navbake/NavBake.h"

namespace {

using game::GameState;
using game::GameStateManager;

// ReadWholeFile's result is turned into bytes here so that it can be compared with the baker's
// vector.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Bakes all catalog stages anew in memory and compares each with the file in the content folder,
// byte for byte. A change to a stage's ground therefore fails here until navbake has been run
// again.
TEST(NavBake, EveryCatalogStagesBakeIsWhatAFreshBuildOfItsGroundGives) {
    std::vector<std::string> problems;
    const auto stages = stagecheck::CatalogStages(THRONG_CONTENT_DIR, problems);
    // Without this, an empty catalog would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(stages.empty());
    // The counter runs on through the whole process, so only the difference from this reading says
    // what BakeStages built.
    const int before = engine::NavMeshBuilder::freshBuilds();
    const auto baked = navbake::BakeStages(THRONG_CONTENT_DIR, stages);
    EXPECT_EQ(engine::NavMeshBuilder::freshBuilds() - before, static_cast<int>(stages.size()))
        << "the baker must build every stage from its ground, not read the bakes it checks";
    for (const navbake::Baked& b : baked) {
        ASSERT_TRUE(b.error.empty()) << b.id << ": " << b.error;
        const auto have = engine::ReadWholeFile(b.file);
        ASSERT_TRUE(have) << b.file << " is missing: run navbake";
        EXPECT_TRUE(Bytes(*have) == b.bytes)
            << b.file << " is not what a build of " << b.id << "'s ground gives: run navbake";
        // Read back, the mesh is the one built: it bakes to the same bytes again.
        std::string why;
        // The hash goes in with the bytes: FromBaked refuses a bake whose ground differs from the
        // one the caller expects.
        const auto mesh = engine::NavMeshBuilder::FromBaked(b.bytes, b.inputHash, &why);
        ASSERT_NE(mesh, nullptr) << b.id << ": " << why;
        EXPECT_TRUE(mesh->fromBake());
        EXPECT_TRUE(engine::NavMeshBuilder::Bake(*mesh) == b.bytes) << b.id;
    }
}

// Starts from one good bake and spoils a single thing per case, so the reason given back shows
// which check refused it. Every case must give no mesh and a message holding the expected words.
TEST(NavBake, ABakeFromOtherGroundOrDamagedIsRefusedWithWhy) {
    std::vector<std::string> problems;
    const auto stages = stagecheck::CatalogStages(THRONG_CONTENT_DIR, problems);
    ASSERT_FALSE(stages.empty());
    const auto baked = navbake::BakeStages(THRONG_CONTENT_DIR, {stages.front()});
    ASSERT_TRUE(baked.front().error.empty()) << baked.front().error;
    const std::vector<std::uint8_t>& good = baked.front().bytes;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint64_t hash;
        const char* why;
    };
    // One copy loses its last 10 bytes; the other keeps its length and has only its first byte
    // changed.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 10), foreign = good;
    foreign[0] = 'X';
    // The first case passes undamaged bytes and moves the expected hash by one, so nothing but the
    // hash can be the cause.
    for (const Case& c : {Case{"other ground", good, baked.front().inputHash + 1, "baked from other ground"},
                          Case{"cut short", cut, baked.front().inputHash, "cut short"},
                          Case{"not a bake", foreign, baked.front().inputHash, "not a baked navigation mesh"},
                          Case{"empty", {}, baked.front().inputHash, "too short"}}) {
        std::string why;
        EXPECT_EQ(engine::NavMeshBuilder::FromBaked(c.bytes, c.hash, &why), nullptr) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    }
}

// The game from the main screen to a stage's Idle, in a content folder the case may change.
struct StageThroughTheGame {
    // Members are built in the order declared: game has to come first because content makes its
    // folder inside game.dir.
    scenario::GameWorld game;
    engine::testing::ContentOverlay content{game.dir / "content", THRONG_CONTENT_DIR};

    // Points both the content path and the world at the overlay. The stage is not loaded until
    // Load is called, so a case may still change files between construction and that call.
    explicit StageThroughTheGame(int catalogIndex) : reach(catalogIndex) {
        engine::Paths::SetContentDir(content.root());
        engine::InstallContent(game.world, content.root());
        // Meshes kept from earlier cases would answer before any file is looked at.
        engine::NavMeshBuilder::ForgetKept();
    }
    // The mesh the stage plays on, once the game has loaded it and shows it ready to play.
    std::shared_ptr<engine::NavMeshData> Load() {
        // Null stands for two failures, a main scene that does not load and an Idle not reached
        // within the limit of 20, so callers print the log to tell them apart.
        if (!engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single)) return nullptr;
        if (!game.world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 20.0))
            return nullptr;
        return engine::NavMesh::current();
    }
    scenario::ReachedStage reach;
};

// The catalog index counts from 0, so index 0 is Stage1 and 15 is Stage16. Each case gets a new
// world, and its constructor forgets kept meshes, so the second cannot live off the first.
TEST(NavBake, TheGamesStageLoadReadsTheStagesBakeInsteadOfBuilding) {
    struct Case {
        int index;
        const char* scene;
    };
    for (const Case c : {Case{0, "Stage1"}, Case{15, "Stage16"}}) {
        StageThroughTheGame run(c.index);
        const int builds = engine::NavMeshBuilder::freshBuilds();
        const auto mesh = run.Load();
        ASSERT_NE(mesh, nullptr) << c.scene << "\n" << run.game.log->Dump();
        // Makes sure the mesh belongs to the stage asked for; another stage's bake would satisfy
        // the checks below just as well.
        ASSERT_NE(engine::SceneManager::GetSceneByName(c.scene), nullptr)
            << c.scene << " was not the stage loaded";
        EXPECT_TRUE(mesh->fromBake()) << c.scene << "\n" << run.game.log->Dump();
        EXPECT_EQ(engine::NavMeshBuilder::freshBuilds(), builds) << c.scene << " built its mesh";
    }
}

// Spoils Stage1's bake in the overlay, then loads the stage through the game. Whatever the damage,
// the load must reach Idle with a mesh built once from the ground and log no error.
TEST(NavBake, AStageWhoseBakeIsDamagedStaleOrMissingBuildsItsMeshAndPlays) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*spoil)(engine::testing::ContentOverlay&);
        const char* logged;  // in the info line naming the file; nullptr: nothing to say
    };
    const Case cases[] = {
        {"damaged",
         [](engine::testing::ContentOverlay& c) {
             std::string bytes = c.Read("scenes/Stage1.navmesh");
             bytes[0] = 'X';
             c.Write("scenes/Stage1.navmesh", bytes);
         },
         "not a baked navigation mesh"},
        {"cut short",
         [](engine::testing::ContentOverlay& c) {
             // The first 100 bytes stay as they were, so the refusal expected is for the missing
             // rest and not for a wrong beginning.
             c.Write("scenes/Stage1.navmesh", c.Read("scenes/Stage1.navmesh").substr(0, 100));
         },
         "cut short"},
        {"stale",
         [](engine::testing::ContentOverlay& c) {
             // Stage2's bake is whole and readable; only the ground it was made from is wrong for
             // Stage1.
             c.Write("scenes/Stage1.navmesh", c.Read("scenes/Stage2.navmesh"));
         },
         "baked from other ground"},
        {"missing", [](engine::testing::ContentOverlay& c) { c.Remove("scenes/Stage1.navmesh"); }, nullptr},
    };
    for (const Case& c : cases) {
        StageThroughTheGame run(0);
        c.spoil(run.content);
        // Read after the world is set up and just before the load, so the one extra build expected
        // below can only come from Load.
        const int builds = engine::NavMeshBuilder::freshBuilds();
        const auto mesh = run.Load();
        ASSERT_NE(mesh, nullptr) << c.what << "\n" << run.game.log->Dump();
        EXPECT_FALSE(mesh->fromBake()) << c.what;
        EXPECT_EQ(engine::NavMeshBuilder::freshBuilds(), builds + 1) << c.what;
        bool named = false;
        // Each line that names the file sets named afresh, so the last such line decides. Where
        // logged is null, the && stops before find, which must not be given a null pointer.
        for (const auto& line : run.game.log->lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << c.what << ": " << line.text;
            if (line.text.find("Stage1.navmesh") != std::string::npos)
                named = c.logged && line.text.find(c.logged) != std::string::npos;
        }
        EXPECT_EQ(named, c.logged != nullptr) << c.what << "\n" << run.game.log->Dump();
    }
}

}  // namespace
