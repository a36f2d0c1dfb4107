// The screens as a scene file holds them: references by path, set before anything wakes.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/Scene.h"
#include "game/ui/screens/CoinManager.h"
#include "game/ui/screens/ScreenTypes.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/ui/screens/ScreensFixture.h"

namespace screens {
namespace {

using SceneFile = ScreensWorld;

TEST_F(SceneFile, ScreensLoadFromJsonAndWork) {
    // The types are registered before the scene is loaded, because the loader finds components by
    // their names.
    engine::RegisterEngineContentTypes();
    game::RegisterScreenTypes();
    for (const char* type :
         {"CoinManager", "ParticleLockAt", "PopupReward", "TransformTween", "UIGameOver", "UIInGame",
          "UIInfo", "UILoadGame", "UIMainScreen", "UIPerfectToast", "UIReward", "UIScore", "UITextNumber"})
        EXPECT_NE(engine::ComponentRegistry::FindComponent(type), nullptr) << type;
    const auto* result = engine::ComponentRegistry::FindComponent("UIGameOver");
    // A hard stop is needed here, since result is dereferenced in the next loop.
    ASSERT_NE(result, nullptr);
    for (const char* f : {"anim", "animContinue", "rebornElapsedMaxTime", "rebornByCoinCost", "charAnim"})
        EXPECT_NE(result->FindField(f), nullptr) << f;

    // The path starts from the source folder, so the test does not depend on where it is run.
    std::ifstream in(std::string(THRONG_SOURCE_DIR) + "/tests/game/ui/screens/fixtures/LoadAndMain.json");
    ASSERT_TRUE(in.good());
    engine::Json doc = engine::Json::parse(in);
    std::string error;
    ASSERT_TRUE(
        engine::LoadSceneJson(doc, "LoadAndMain.json", *engine::SceneManager::GetActiveScene(), error))
        << error;
    // One frame lets the loaded objects wake before their static entry points are used.
    world.Step(1);

    game::UILoadGame::Process(0.2f, 0.8f, 0.5f, "x");
    ASSERT_TRUE(game::UILoadGame::instance);
    EXPECT_EQ(game::UILoadGame::instance->statusLabel->text(), "x");
    // The number stands alone on this label, without a percent sign.
    EXPECT_EQ(game::UILoadGame::instance->percentLabel->text(), "50");
    EXPECT_FLOAT_EQ(game::UILoadGame::instance->processSlider->value(), 0.5f);

    engine::GameObject* main = engine::GameObject::Find("MainScreen");
    ASSERT_NE(main, nullptr);
    auto* screen = main->GetComponent<game::UIMainScreen>();
    ASSERT_TRUE(screen->playBtn);
    // The log has to exist before the clicks to catch the change. The second click must not start
    // Ready again.
    StateLog states;
    Click(*screen->playBtn);
    Click(*screen->playBtn);
    EXPECT_EQ(states.Count(game::GameState::Ready), 1);

    user().totalCoin(10);
    // A spend shows at once, so 10 less 4 reads 6 with no frame stepped. It also proves that the
    // manager's counter and the counter's text were both linked from the file.
    game::CoinManager::Add(-4);
    EXPECT_EQ(game::CoinManager::Number()->text->text(), "6");
}

}  // namespace
}  // namespace screens
