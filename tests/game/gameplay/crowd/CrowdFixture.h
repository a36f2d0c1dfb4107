#pragma once
// A headless stage for the crowd's tests: the state machine, tweens, the input layer and the UI
// (so fingers reach the full-screen touch panel), and a flat test camera. Every static the
// crowd keeps is put back between tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/ScreenToWorld.h"
#include "engine/input/SyntheticInput.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/crowd/HoldAndDragManager.h"
#include "game/gameplay/crowd/InputManager.h"
#include "game/gameplay/events/EventDispatcher.h"
#include "game/gameplay/events/TouchPanelEventScript.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/support/EventLog.h"

namespace crowdtest {

// Looks straight down +z from z = -10; 100 screen pixels a world unit, the screen centre on
// the world origin. The z = 0 plane is then the screen scaled down, which keeps tables readable.
class FlatCamera : public engine::ScreenToWorld {
public:
    glm::vec3 ScreenToWorldPoint(const glm::vec3& s) const override {
        return glm::vec3((s.x - 540.0f) / 100.0f, (s.y - 960.0f) / 100.0f, -10.0f + s.z);
    }
    // The screen pixel over a world point of the z = 0 plane.
    static glm::vec2 PixelOf(glm::vec2 world) { return world * 100.0f + glm::vec2(540.0f, 960.0f); }
};

using EventLog = testsupport::EventLog;

inline void ResetCrowdStatics() {
    game::HoldAndDragManager::OnBegin.Clear();
    game::HoldAndDragManager::instance.reset();
    game::InputManager::OnTapHandle.Clear();
    game::InputManager::OnTouchDown.Clear();
    game::InputManager::OnTouchUp.Clear();
    game::InputManager::instance.reset();
    engine::SyntheticInput::Reset();
    engine::ScreenToWorld::main(nullptr);
    engine::Screen::Reset();
    engine::Time::timeScale(1.0f);
}

struct CrowdWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    FlatCamera camera;
    engine::testing::World world;
    engine::Canvas* canvas = nullptr;
    game::GameStateManager* states = nullptr;

    CrowdWorld() {
        engine::Log::ConsoleEnabled(false);
        ResetCrowdStatics();
        engine::Screen::SetSize(1080, 1920);
        engine::InstallTweens(world);
        engine::InstallUI(world);
        engine::ScreenToWorld::main(&camera);
        states = &world.Spawn("GameStateManager").Add<game::GameStateManager>();
        canvas = &world.Spawn("Canvas").Add<engine::Canvas>();
    }
    ~CrowdWorld() override {
        events.Stop();
        ResetCrowdStatics();
        engine::Log::ConsoleEnabled(true);
    }

    // The full-screen, invisible panel the fingers land on.
    game::TouchPanelEventScript& AddTouchPanel() {
        engine::GameObject& panel = world.Spawn("TouchPanel", *canvas->gameObject());
        engine::RectTransform::Of(&panel)->Stretch();
        panel.Add<engine::Image>().color({1, 1, 1, 0});
        return panel.Add<game::TouchPanelEventScript>();
    }
    // The UI's drag threshold: 0 makes a drag begin where the finger went down.
    static void DragThreshold(float pixels) {
        if (engine::EventSystem* es = engine::EventSystem::current()) es->pixelDragThreshold = pixels;
    }

    // A component made with its designer fields already set, as a scene load would make it.
    template <class T, class F>
    T& AddConfigured(engine::GameObject& g, F&& configure) {
        auto c = std::make_unique<T>();
        configure(*c);
        return *static_cast<T*>(g.AddComponent(std::move(c)));
    }

    EventLog events;
};

inline ::testing::AssertionResult Near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

}  // namespace crowdtest
