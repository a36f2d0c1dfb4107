// Floating 3D texts: the pool-backed text effect and the text move it is built on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Content.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenManager.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/gameplay/level/TextMeshEffectManager.h"
#include "game/gameplay/level/TextMeshExtend.h"

namespace {

// A text effect as a designer sets one up: the manager with its look, a tilted gold text, as a child.
struct TextEffects {
    // Declared before the world, so it is destroyed after it and hears everything the world logs.
    engine::ScopedLogCapture log;
    engine::testing::World world;
    game::TextMeshEffectManager* manager = nullptr;
    engine::TextMesh* look = nullptr;

    TextEffects() {
        // The time scale is global and outlives a test, so it is set here and not assumed to be 1.
        engine::Time::timeScale(1.0f);
        // Types are registered before the JSON is read, because the prefab names its components by
        // type.
        engine::RegisterEngineContentTypes();
        game::RegisterLevelTypes();
        engine::InstallTweens(world);
        std::string error;
        // The numbers the tests below rely on: a rise of 1 unit, 0.25 seconds and a pool of 10.
        // The "textMesh" field names the child Look, whose size, tilt and colour act as the
        // template.
        prefab_ = engine::JsonPrefab::FromJson(engine::Json::parse(R"({
            "name": "Texts",
            "transform": {"position": [0, 0, 50]},
            "components": [{"type": "TextMeshEffectManager",
                            "fields": {"textMesh": "Texts/Look", "moveYOffset": 1, "timeAnimation": 0.25,
                                       "initialPoolSize": 10}}],
            "children": [{"name": "Look", "transform": {"rotation": [35, 0, 0]},
                          "components": [{"type": "TextMesh",
                                          "fields": {"text": "x", "characterSize": 0.8, "color": "#ffd23f"}}]}]
        })"),
                                               "text effects", error);
        EXPECT_TRUE(prefab_) << error;
        // A constructor cannot use ASSERT, so a failed build leaves manager null. That is why the
        // tests begin by asserting it.
        if (!prefab_) return;
        engine::GameObject* g = prefab_->Instantiate();
        manager = g->GetComponent<game::TextMeshEffectManager>();
        look = manager->textMesh.get();
        world.Step(1);  // its start makes the pool
    }
    // The texts out of the pool now.
    std::vector<engine::TextMesh*> Shown() const {
        std::vector<engine::TextMesh*> out;
        // The pooled texts are direct children of the manager, next to the template. The template
        // is inactive after the start, so filtering by activeSelf leaves only the texts on show.
        for (engine::Transform* child : manager->transform()->children())
            if (child->gameObject()->activeSelf())
                if (auto* t = child->gameObject()->GetComponent<engine::TextMesh>()) out.push_back(t);
        return out;
    }

private:
    std::shared_ptr<engine::JsonPrefab> prefab_;
};

TEST(TextMeshEffectManager, StartFillsThePoolAndHidesTheTemplate) {
    TextEffects fx;
    ASSERT_NE(fx.manager, nullptr);
    ASSERT_NE(fx.manager->pooledTemplate(), nullptr);
    // Equals initialPoolSize from the prefab: all ten copies are waiting and none is out.
    EXPECT_EQ(engine::ObjectPool::pooledCount(*fx.manager->pooledTemplate()), 10);
    EXPECT_FALSE(fx.look->gameObject()->activeSelf()) << "the template itself is not shown";
    EXPECT_TRUE(fx.Shown().empty());
}

TEST(TextMeshEffectManager, ATextRisesInItsColourThenGoesBack) {
    struct Case {
        const char* name;
        bool longForm;
        float offset, duration;  // what the long form asks for; the short form uses the fields
        float rise, seconds;     // what is expected
    };
    const Case cases[] = {
        {"the designer's rise and time", false, 0, 0, 1.0f, 0.25f},
        {"a rise and time of its own", true, 3.0f, 1.0f, 3.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so the second one does not inherit a text or a pool from
        // the first.
        TextEffects fx;
        ASSERT_NE(fx.manager, nullptr);
        const glm::vec3 from(2.0f, 1.5f, 60.0f);
        const engine::Color red(1.0f, 0.2f, 0.2f, 1.0f);
        if (c.longForm)
            fx.manager->DoAnimation("x2", red, from, c.offset, c.duration);
        else
            fx.manager->DoAnimation("x2", red, from);
        std::vector<engine::TextMesh*> shown = fx.Shown();
        ASSERT_EQ(shown.size(), 1u);
        engine::TextMesh* t = shown[0];
        EXPECT_EQ(t->text, "x2");
        EXPECT_EQ(t->color, red);
        EXPECT_FLOAT_EQ(t->characterSize, 0.8f) << "it looks like the template";
        EXPECT_NEAR(glm::length(t->transform()->position() - from), 0.0f, 1e-4f);
        // For unit quaternions a dot product of 1 means the same rotation, so the text has kept
        // the template's tilt.
        EXPECT_NEAR(glm::dot(t->transform()->localRotation(), fx.look->transform()->localRotation()), 1.0f,
                    1e-4f);
        // Halfway through, the height must be clear of both ends. In the short form, from 1.5 with
        // a rise of 1, it has to lie between 1.55 and 2.45.
        fx.world.RunFor(c.seconds * 0.5);
        const float y = t->transform()->position().y;
        EXPECT_GT(y, from.y + 0.05f) << "it is on its way up";
        EXPECT_LT(y, from.y + c.rise - 0.05f);
        EXPECT_TRUE(t->gameObject()->activeSelf());
        // The second half plus two frames at 60 per second, which leaves room for the arrival and
        // the return to the pool.
        fx.world.RunFor(c.seconds * 0.5 + 2.0 / 60.0);
        // The text can still be read after its return, because the pool switches it off and keeps
        // it. It rests at its top height until it is used again.
        EXPECT_NEAR(t->transform()->position().y, from.y + c.rise, 1e-3f);
        EXPECT_FALSE(t->gameObject()->activeSelf()) << "arrived, it goes back to the pool";
        EXPECT_EQ(engine::ObjectPool::spawnedCount(*fx.manager->pooledTemplate()), 0);
        EXPECT_EQ(fx.log->Count(engine::LogLevel::Error, ""), 0) << fx.log->Dump();
    }
}

TEST(TextMeshEffectManager, AReusedTextShowsOnlyItsNewWordsAndColour) {
    TextEffects fx;
    ASSERT_NE(fx.manager, nullptr);
    fx.manager->DoAnimation("MISS", engine::colors::white, glm::vec3(0.0f));
    engine::TextMesh* first = fx.Shown().at(0);
    // Longer than the 0.25 second rise, so the first text is back before the second is asked for.
    fx.world.RunFor(0.4);
    ASSERT_FALSE(first->gameObject()->activeSelf());
    fx.manager->DoAnimation("+5", engine::colors::green, glm::vec3(1.0f, 0.0f, 3.0f));
    std::vector<engine::TextMesh*> shown = fx.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], first) << "the pool hands the same text out again";
    EXPECT_EQ(shown[0]->text, "+5");
    EXPECT_EQ(shown[0]->color, engine::colors::green);
    // The first text ended at height 1, from 0 plus the rise. A value near 0 shows that the
    // position was set anew on reuse.
    EXPECT_NEAR(shown[0]->transform()->position().y, 0.0f, 1e-4f)
        << "it starts from its new place, not the old top";
}

TEST(TextMeshEffectManager, MoreTextsThanThePoolHeldAllShowAndAllGoBack) {
    TextEffects fx;
    ASSERT_NE(fx.manager, nullptr);
    // Four more than the pool was filled with, all asked for without a step in between, so none
    // can be returned and used twice.
    for (int i = 0; i < 14; ++i)
        fx.manager->DoAnimation(std::to_string(i), engine::colors::white, glm::vec3(i, 0.0f, 0.0f));
    std::vector<engine::TextMesh*> shown = fx.Shown();
    ASSERT_EQ(shown.size(), 14u);
    std::vector<std::string> texts;
    for (auto* t : shown) texts.push_back(t->text);
    // Sorting is needed because std::unique only finds equal neighbours.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "each text kept its own words";
    fx.world.RunFor(0.4);
    EXPECT_TRUE(fx.Shown().empty());
    // The four extra texts stay in the pool as well, so it has grown from 10 to 14.
    EXPECT_EQ(engine::ObjectPool::pooledCount(*fx.manager->pooledTemplate()), 14);
}

TEST(TextMeshExtend, DoMoveYSetsTheTextFloatsItAndCallsBackOnArrival) {
    struct Case {
        const char* name;
        float timeScale;
        double seconds;
        bool arrived;
    };
    // The move takes 0.5 seconds: 0.3 falls short of it and 0.55 is just past it. The paused case
    // runs four times that long and must still not arrive.
    const Case cases[] = {
        {"on its way", 1.0f, 0.3, false},
        {"arrived", 1.0f, 0.55, true},
        {"a paused game holds it", 0.0f, 2.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::World world;
        engine::InstallTweens(world);
        engine::Time::timeScale(c.timeScale);
        engine::GameObject& g = world.Spawn("Label");
        g.transform()->position(glm::vec3(0.0f, 1.0f, 0.0f));
        auto& mesh = g.Add<engine::TextMesh>();
        // A counter and not a flag, so a callback that fires twice on arrival fails as well.
        int calls = 0;
        // The 4 is a height to reach, not a distance: the label starts at 1 and is expected at 4,
        // not at 5.
        game::TextMeshExtend::DoMoveY(&mesh, "GO!", 4.0f, 0.5f, [&] { ++calls; });
        EXPECT_EQ(mesh.text, "GO!") << "the text is set at once";
        world.RunFor(c.seconds);
        EXPECT_EQ(calls, c.arrived ? 1 : 0);
        if (c.arrived)
            EXPECT_NEAR(g.transform()->position().y, 4.0f, 1e-4f);
        else
            EXPECT_LT(g.transform()->position().y, 4.0f);
        // Puts the global scale back. After the paused case it would otherwise stay at 0, and the
        // move below would never finish.
        engine::Time::timeScale(1.0f);
    }
    // No callback is fine too.
    engine::testing::World world;
    engine::InstallTweens(world);
    auto& mesh = world.Spawn("Label").Add<engine::TextMesh>();
    game::TextMeshExtend::DoMoveY(&mesh, "ok", 1.0f, 0.1f);
    world.RunFor(0.2);
    EXPECT_NEAR(mesh.transform()->position().y, 1.0f, 1e-4f);
}

}  // namespace
