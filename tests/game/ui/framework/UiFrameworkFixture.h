#pragma once
// A headless world with tweens and the UI installed, a 1080 x 1920 screen, one canvas holding
// the UI manager, and helpers to make animated elements. Every static the UI framework keeps is
// put back between tests.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/UrlOpener.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InstallUI.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/framework/UIAnimation.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"

namespace uitest {

using game::UIAnimation;
using game::UIAnimStatus;
using game::UIManager;

// Puts the framework's statics back as a fresh game has them.
inline void ResetFrameworkStatics() {
    UIAnimation::ClearHooks();
    UIManager::readDeviceOrientation = nullptr;
    UIManager::OnSizeChanged.Clear();
    UIManager::OnOrientationChanged.Clear();
    UIManager::listScreen().clear();
    UIManager::listPopup().clear();
    UIManager::startAnchoredPosition2D = glm::vec2(0.0f);
    game::UIToast::PlaySound = nullptr;
    engine::UrlOpener::SetSpawner(nullptr);
    engine::MainThreadDispatcher::Clear();
    engine::Screen::Reset();
    engine::Time::timeScale(1.0f);
}

struct FrameworkWorld : ::testing::Test {
    engine::ScopedLogCapture log;
    std::deque<std::vector<UIAnimStatus>> records;
    engine::testing::World world;
    engine::Canvas* canvas = nullptr;
    UIManager* manager = nullptr;

    FrameworkWorld() {
        engine::Log::ConsoleEnabled(false);
        ResetFrameworkStatics();
        engine::Screen::SetSize(1080, 1920);
        engine::InstallTweens(world);
        engine::InstallUI(world);
        engine::MainThreadDispatcher::Install(world);
        canvas = &world.Spawn("Canvas").Add<engine::Canvas>();
    }
    ~FrameworkWorld() override { engine::Log::ConsoleEnabled(true); }

    // The UI manager on a full-canvas object under the canvas (its hooks are in from here on).
    UIManager& AddManager() {
        engine::GameObject& g = world.Spawn("UIRoot", *canvas->gameObject());
        engine::RectTransform::Of(&g)->Stretch();
        manager = &g.Add<UIManager>();
        return *manager;
    }

    engine::GameObject& Box(const std::string& name, engine::GameObject* parent,
                            glm::vec2 size = {200, 100}) {
        engine::GameObject& g = world.Spawn(name, parent ? *parent : *canvas->gameObject());
        engine::RectTransform::Of(&g)->sizeDelta(size);
        return g;
    }

    // An animated element; by default a fade in and out, hidden at start.
    UIAnimation& Element(const std::string& name, engine::GameObject* parent = nullptr,
                         UIAnimation::NavigationType nav = UIAnimation::NavigationType::None) {
        engine::GameObject& g = Box(name, parent);
        auto& a = g.Add<UIAnimation>();
        a.navigation = nav;
        return a;
    }

    // Records every status an element goes through.
    std::vector<UIAnimStatus>& Record(UIAnimation& a) {
        records.emplace_back();
        auto* seen = &records.back();
        a.OnStatusChanged = [seen](UIAnimStatus s) { seen->push_back(s); };
        return *seen;
    }
};

inline ::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace uitest
