// The stage scenes the catalog names, and the content registrations the start-up scene relies on.
#include <map>
#include <set>

#include "engine/content/Registry.h"
#include "engine/core/Transform.h"
#include "game/core/LoadGameContent.h"
#include "game/data/StagesAsset.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/TriggerComplete.h"
#include "game/state/InteractType.h"
#include "tests/game/core/FlowFixture.h"

namespace flow {
namespace {

using LevelContent = FlowWorld;

TEST_F(LevelContent, EveryStageOfTheCatalogHasASceneWithARoadACrowdAndACompletionZone) {
    std::string error;
    auto catalog = engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath, &error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_GE(catalog->list.size(), 25u);
    for (const auto& stage : catalog->list) {
        const std::string id = stage->id.value_or("");
        SCOPED_TRACE(id);
        engine::Scene* scene = engine::SceneManager::LoadScene(id, engine::LoadSceneMode::Additive);
        ASSERT_NE(scene, nullptr) << log->Dump();
        std::set<std::string> roles;
        float roadEnd = 0.0f, bossWeaponZ = -1.0f;
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            // A stage starts where its crowd is and ends in a real completion zone: a scene that
            // only marks those places is a road a player waits on for ever.
            if (root->GetComponentInChildren<game::AlliesManager>(true)) roles.insert("Start");
            if (root->GetComponentInChildren<game::TriggerComplete>(true)) {
                roles.insert("End");
                EXPECT_EQ(root->name(), "Complete");
            }
            // Or a finish line where the enemy finale starts, with a spaceship to let the grid out.
            if (root->GetComponentInChildren<game::InteractFinish>(true)) {
                roles.insert("End");
                EXPECT_EQ(root->name(), "Finish");
                const game::EnemiesManager* opposition = nullptr;
                for (engine::GameObject* other : scene->GetRootGameObjects())
                    if (!opposition) opposition = other->GetComponentInChildren<game::EnemiesManager>(true);
                ASSERT_NE(opposition, nullptr);
                EXPECT_GT(opposition->row * opposition->collumn, 0);
                EXPECT_TRUE(opposition->spawnPoint) << "the grid comes out of the spaceship";
            }
            // Or the boss fight: its manager, and the finishing weapon that starts the finish.
            if (root->GetComponentInChildren<game::BossesManager>(true)) {
                int finishers = 0;
                for (engine::GameObject* other : scene->GetRootGameObjects())
                    for (auto* w : other->GetComponentsInChildren<game::InteractWeapon>(true))
                        if (w->weapon == game::InteractType::Glass ||
                            w->weapon == game::InteractType::Glasses) {
                            ++finishers;
                            bossWeaponZ = w->transform()->position().z;
                        }
                EXPECT_EQ(finishers, 1) << "one finishing weapon ends the boss road";
                if (finishers == 1) roles.insert("End");
            }
            if (root->name() == "Road") {
                const glm::vec3 p = root->transform()->position();
                const glm::vec3 s = root->transform()->localScale();
                EXPECT_FLOAT_EQ(p.x, 0.0f) << "centred on the road's axis";
                EXPECT_NEAR(p.y + s.y / 2, 0.0f, 1e-4f) << "its top is the ground";
                roadEnd = p.z + s.z / 2;
                EXPECT_GE(s.z, 150.0f);
                EXPECT_LE(s.z, 300.0f);
                // From the start (a designed stage leaves a little run-up behind it) toward +z.
                EXPECT_LE(p.z - s.z / 2, 1e-3f) << "runs from the start toward +z";
                EXPECT_GE(p.z - s.z / 2, -20.0f) << "with no more than a short run-up behind";
            }
        }
        EXPECT_EQ(roles, (std::set<std::string>{"Start", "End"}));
        for (engine::GameObject* root : scene->GetRootGameObjects())
            if (root->name() == "Complete" || root->name() == "Finish") {
                EXPECT_GT(root->transform()->position().z, roadEnd - 20.0f) << "at the end of the road";
                EXPECT_LE(root->transform()->position().z, roadEnd);
            }
        // The fight is at the end of the road, with room past the weapon for the boss to fall.
        if (bossWeaponZ >= 0.0f) {
            EXPECT_GT(bossWeaponZ, roadEnd - 40.0f) << "the finishing weapon at the end of the road";
            EXPECT_LT(bossWeaponZ, roadEnd - 15.0f);
        }
        engine::SceneManager::UnloadSceneAsync(scene);
        world.Step(4);
    }
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

TEST_F(LevelContent, TheRegistrationsHaveNoProblems) {
    EXPECT_EQ(engine::ComponentRegistry::Check(), std::vector<std::string>{});
}

// The download error popup's message, by outcome.
TEST_F(LevelContent, DownloadErrorsReadByOutcome) {
    using game::FileStatus;
    using game::LocalizedManager;
    struct Case {
        FileStatus status;
        std::string want;
    };
    const std::string first = LocalizedManager::Key("base_DownloadFirstTime") + "\n\n";
    for (const Case& c : {
             Case{FileStatus::TimeOut, first + LocalizedManager::Key("base_DownloadTimeOut")},
             Case{FileStatus::NoInternet,
                  first + LocalizedManager::Key("base_PleaseCheckYourInternetConnection")},
             Case{FileStatus::NotFound, LocalizedManager::Key("base_SomethingWrongs") + "\n ERROR #NotFound"},
             Case{FileStatus::Fail, LocalizedManager::Key("base_SomethingWrongs") + "\n ERROR #Fail"},
         }) {
        EXPECT_EQ(game::LoadGameContent::ErrorMessage(c.status), c.want) << game::FileStatusName(c.status);
    }
    EXPECT_NE(LocalizedManager::Key("base_DownloadTimeOut"), "base_DownloadTimeOut")
        << "the shipped text is used";
}

TEST_F(LevelContent, TipsComeFromTheListEachAsLikely) {
    auto& content = world.Spawn("Loader").Add<game::LoadGameContent>();
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) seen[content.randomTip()] += 1;
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& [tip, n] : seen) {
        EXPECT_EQ(tip.rfind("[TIP] ", 0), 0u) << tip;
        EXPECT_NEAR(n, 1000, 150) << tip;
    }
}

}  // namespace
}  // namespace flow
