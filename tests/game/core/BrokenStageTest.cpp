// A stage that cannot be played never keeps the player on the loading screen: the real start-up
// scene and game installation over the real content, with one small broken file each time. The
// player is told which stage it was and gets the next stage, or, when none loads, a choice.
#include <stdexcept>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/core/GameCoreManager.h"
#include "game/core/InstallGame.h"
#include "game/core/LoadGameContent.h"
#include "game/data/DataManager.h"
#include "game/state/StageInitializer.h"
#include "game/ui/framework/PopupMes.h"
#include "game/ui/framework/UIToast.h"
#include "tests/game/core/FlowFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ContentOverlay.h"

namespace flow {
namespace {

using game::UIToast;

// A crowd whose start-of-stage set-up goes wrong, as a stage with unusable crowd content would.
class CrowdThatFails : public engine::Component, public game::StageInitializer {
public:
    // Registering hands over a raw pointer to this component, so OnDestroy has to take it back
    // before the object goes.
    void Awake() override { Register(this); }
    void OnDestroy() override { Unregister(this); }
    engine::Routine DoInit() override {
        // Waiting a frame first puts the throw inside a routine that is already running, after the
        // scene itself has been built.
        co_await engine::NextFrame{};
        throw std::runtime_error("no ally to set up");
    }
    bool wantsFrameCalls() const override { return false; }
    // The same text as the name registered in BrokenStage and the "type" in the scene that the
    // last Breakage writes.
    std::string typeName() const override { return "CrowdThatFails"; }
};

// Runs the game over a content overlay, so a test can replace or remove single files and leave the
// rest of the real content in place. A test breaks its files first, then calls Launch, then waits
// on the game state.
struct BrokenStage : FlowWorld {
    // Built after the FlowWorld base, whose scratch folder it uses for the changed files.
    engine::testing::ContentOverlay content{dir / "content", THRONG_CONTENT_DIR};
    // Subscribes on construction, so the state changes made during Launch are in the record too.
    StateRecord states;

    BrokenStage() {
        // Must come before a scene that names the component is loaded; otherwise that scene would
        // fail as an unknown type and never reach DoInit.
        engine::ComponentRegistry::RegisterComponent<CrowdThatFails>("CrowdThatFails");
        // The set of broken stages is static and outlives a test. Without clearing it here and in
        // the destructor, a stage broken in one test would be passed over in the next.
        game::LoadGameContent::brokenStages.clear();
    }
    ~BrokenStage() override { game::LoadGameContent::brokenStages.clear(); }

    // The game as the executable starts it, over the overlaid content.
    void Launch() {
        // FlowWorld has already pointed the paths and the installed content at the real folder.
        // Both are set again here, before LoadMain, so that the start-up scene and the stages come
        // from the overlay.
        engine::Paths::SetContentDir(content.root());
        engine::InstallContent(world, content.root());
        game::InstallGame(world);
        ASSERT_NE(LoadMain(), nullptr);
    }
    // Takes the last scene in the list as the stage, but only when more than two are loaded. With
    // three scenes that is index 2; with two or fewer the result is empty, so a comparison with a
    // stage name fails instead of matching some other scene.
    static std::string StageScene() {
        const int n = engine::SceneManager::sceneCount();
        return n > 2 ? engine::SceneManager::GetSceneAt(n - 1)->name() : "";
    }
    // Empty when there is no toast or it has no message, so a missing toast shows up as a failed
    // comparison and not as a crash.
    static std::string ToastText() {
        UIToast* toast = UIToast::instance.get();
        return toast && toast->message ? toast->message->text() : "";
    }
    // Wraps catalog entries in the asset's JSON. The entries are passed as comma-separated objects
    // without the surrounding brackets, which are added here.
    std::string Catalog(const std::string& entries) {
        return R"({"type": "StagesAsset", "fields": {"list": [)" + entries + "]}}";
    }
};

// One way to spoil the first stage. The function pointer accepts only lambdas without captures, so
// each case carries all it needs in its own body.
struct Breakage {
    const char* what;
    void (*breakIt)(engine::testing::ContentOverlay&);
    const char* why;  // in the error lines
};
// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.what; }

struct BrokenFirstStage : BrokenStage, ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenFirstStage, IsNamedToThePlayerAndTheNextStageIsPlayed) {
    // Has to precede Launch, which loads the start-up scene and sets the game going.
    GetParam().breakIt(content);
    Launch();
    ASSERT_TRUE(UntilState(GameState::Idle, 15.0)) << log->Dump();
    EXPECT_EQ(StageScene(), "Stage2") << "the next stage of the catalog";
    EXPECT_EQ(game::DataManager::CurrentStage()->id.value_or(""), "Stage2");
    EXPECT_TRUE(game::GameCoreManager::isLoaded()) << "its crowd is set up";
    EXPECT_EQ(ToastText(), "Stage 1 could not be loaded: on to the next stage");
    EXPECT_EQ(UIToast::toastType, UIToast::ToastType::Error);
    // The headline error must appear exactly once; the cause is checked separately below because
    // its wording differs from case to case.
    EXPECT_EQ(log->Count(engine::LogLevel::Error,
                         "LoadGameContent: Stage 1 (scene \"Stage1\") could not be loaded"),
              1)
        << log->Dump();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, GetParam().why)) << log->Dump();
    // A leftover Stage1 scene would make this four.
    EXPECT_EQ(engine::SceneManager::sceneCount(), 3) << "the broken stage left nothing behind";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Stage2");
}

// Redirects the first reference to the crowd container to a path that does not exist. It throws
// when the text is not found, because an unchanged scene would load normally and the case would no
// longer test a dangling reference.
std::string WithDanglingReference(const std::string& scene) {
    std::string text = scene;
    const std::string from = "\"Crowd/AgentsContainer\"";
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("Stage1 has no crowd container to point away from");
    return text.replace(at, from.size(), "\"Crowd/NoSuchContainer\"");
}

INSTANTIATE_TEST_SUITE_P(
    Stage1, BrokenFirstStage,
    ::testing::Values(
        Breakage{"missing", [](auto& c) { c.Remove("scenes/Stage1.json"); }, "there is no scene \"Stage1\""},
        Breakage{"malformed", [](auto& c) { c.Write("scenes/Stage1.json", R"({"objects": [)"); },
                 "content/scenes/Stage1.json: malformed JSON"},
        Breakage{"unknown component",
                 [](auto& c) {
                     // Well-formed JSON with a component type that is not registered, so parsing
                     // succeeds and building the object is what fails.
                     c.Write("scenes/Stage1.json",
                             R"({"objects": [{"name": "Road", "components": [{"type": "Roadd"}]}]})");
                 },
                 "Roadd"},
        Breakage{"dangling reference",
                 [](auto& c) {
                     c.Write("scenes/Stage1.json", WithDanglingReference(c.Read("scenes/Stage1.json")));
                 },
                 "Crowd/NoSuchContainer"},
        Breakage{"crowd set-up fails",
                 [](auto& c) {
                     // This scene loads without trouble and fails only later, in DoInit, which
                     // covers a breakage that appears after the scene is already there.
                     c.Write(
                         "scenes/Stage1.json",
                         R"({"objects": [{"name": "Crowd", "components": [{"type": "CrowdThatFails"}]}]})");
                 },
                 "no ally to set up"}),
    [](const auto& p) { return testnames::CaseName(p.param.what); });

TEST_F(BrokenStage, AStageFoundBrokenIsPassedOverQuietlyOnTheNextLoad) {
    content.Write("scenes/Stage1.json", R"({"objects": [)");
    Launch();
    ASSERT_TRUE(UntilState(GameState::Idle, 15.0)) << log->Dump();
    // Taken after the first load has reported the broken stage; the same count after the second
    // load shows that nothing more was reported.
    const int errors = Errors();
    // The player's level has not moved, so the catalog picks the broken stage again.
    GameStateManager::LoadGame();
    // Idle has been reached once already, so the wait counts entries in the record: the second one
    // can only come from the new load.
    ASSERT_TRUE(Until([&] { return states.Count(GameState::Idle) == 2; }, 15.0)) << log->Dump();
    EXPECT_EQ(StageScene(), "Stage2");
    EXPECT_EQ(Errors(), errors) << "told once: " << log->Dump();
    EXPECT_TRUE(log->Contains("Stage 1 could not be loaded earlier; playing Stage 2 instead"));
}

// Cuts the catalog down to two stages and breaks both, one by malformed JSON and one by a missing
// file, so there is no stage left to move on to.
struct NoStageLoads : BrokenStage {
    NoStageLoads() {
        content.Write("data/StagesAsset.json",
                      Catalog(R"({"name": "Stage 1", "id": "Stage1", "index": 0, "isUnlocked": true},
                                 {"name": "Stage 2", "id": "Stage2", "index": 1})"));
        content.Write("scenes/Stage1.json", R"({"objects": [)");
        content.Remove("scenes/Stage2.json");
    }
    // Waits up to 15 seconds for an open popup. The result of the wait is dropped because the last
    // line checks the popup itself, and a timeout comes back as null.
    game::PopupMes* UntilAsked() {
        game::PopupMes* popup = nullptr;
        Until(
            [&] {
                popup = game::PopupMes::instance.get();
                return popup && popup->isOpen();
            },
            15.0);
        return popup && popup->isOpen() ? popup : nullptr;
    }
};

TEST_F(NoStageLoads, ThePlayerIsToldAndCanTryAgain) {
    Launch();
    game::PopupMes* popup = UntilAsked();
    ASSERT_TRUE(popup) << log->Dump();
    // The message names Stage 2, the last one tried, although Stage 1 failed as well.
    EXPECT_EQ(popup->message->text(), "Stage 2 could not be loaded, and no other stage can be played.");
    EXPECT_EQ(popup->confirmLabel->text(), "Retry");
    EXPECT_EQ(popup->cancelLabel->text(), "Quit");
    ASSERT_TRUE(
        Until([] { return game::UILoadGame::instance->anim->Status() == game::UIAnimStatus::IsHide; }, 3.0))
        << "the loading screen goes";

    popup->Confirm();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    popup = UntilAsked();
    ASSERT_TRUE(popup) << "still broken: asked again";

    // Put right meanwhile: the retry plays it.
    content.Write(
        "scenes/Stage1.json",
        engine::testing::ContentOverlay(dir / "real", THRONG_CONTENT_DIR).Read("scenes/Stage1.json"));
    // Stage 1 is whole again while Stage 2 is still missing, so the retry has to try Stage 1
    // afresh in spite of its earlier failures.
    popup->Confirm();
    ASSERT_TRUE(UntilState(GameState::Idle, 15.0)) << log->Dump();
    EXPECT_EQ(StageScene(), "Stage1");
    EXPECT_FALSE(world.quitRequested());
}

TEST_F(NoStageLoads, ThePlayerCanQuit) {
    Launch();
    game::PopupMes* popup = UntilAsked();
    ASSERT_TRUE(popup) << log->Dump();
    popup->Cancel();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(BrokenStage, TheCatalogIsCheckedAtLaunchWithOneErrorPerEntry) {
    // Three references lead nowhere but only two stages are missing: Stage99 stands in both lists,
    // Stage77 in one. Hence two errors are expected, not three.
    content.Write("data/StagesAsset.json",
                  R"({"type": "StagesAsset", "fields": {
                       "allSceneStages": ["scenes/Stage1.json", "scenes/Stage99.json", "scenes/Stage77.json"],
                       "list": [{"name": "Stage 1", "id": "Stage1", "index": 0, "isUnlocked": true},
                                {"name": "Lost Road", "id": "Stage99", "index": 1}]}})");
    Launch();
    world.Step(1);
    EXPECT_EQ(Errors(), 2) << "Stage99 is missing from both lists and told once: " << log->Dump();
    // Entries are counted from zero: "Lost Road" is second in its list and is reported as entry 1,
    // just as Stage77, third in the other list, is entry 2.
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error,
                      "content/data/StagesAsset.json: list entry 1 (\"Lost Road\"): its id \"Stage99\" names "
                      "no scene (no scenes/Stage99.json)"))
        << log->Dump();
    EXPECT_TRUE(log->Contains(
        engine::LogLevel::Error,
        "content/data/StagesAsset.json: allSceneStages entry 2: \"scenes/Stage77.json\" names no scene"))
        << log->Dump();
    ASSERT_TRUE(UntilState(GameState::Idle, 15.0)) << "the good stage plays: " << log->Dump();
    EXPECT_EQ(StageScene(), "Stage1");
}

}  // namespace
}  // namespace flow
