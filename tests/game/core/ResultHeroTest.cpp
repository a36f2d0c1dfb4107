// The result screen's hero as the start-up scene builds it: the crowd's own body and animator,
// filmed into the texture the screen's image shows, playing the result; off while not shown.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/content_types/HumanoidBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Humanoid.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/Image.h"
#include "game/ui/screens/UIGameOver.h"
#include "game/ui/screens/UIResultHero.h"
#include "tests/game/core/FlowFixture.h"

namespace flow {
namespace {

// Loads the start-up scene once, then takes the result screen through three rounds of show and
// hide. While the screen is up, each round follows the chain from the posed body to the camera
// that films it, the texture that camera fills and the image that shows it. The body's expected
// colour is read from the ally prefab at run time, so the test holds no colour value of its own.
// The rounds share one scene, so each has to end with the screen hidden before the next one shows
// it again.
class ResultHero : public FlowWorld {
protected:
    // The colour a crowd member of the road is built with.
    engine::Color CrowdColor() {
        // EXPECT does not stop the function, so each lookup below tolerates a null from the one
        // before; a broken prefab ends in the clear colour instead of a crash.
        auto ally = engine::Resources::LoadPrefab("prefabs/Ally");
        EXPECT_NE(ally, nullptr);
        engine::GameObject* holder = engine::GameObject::Create("Asleep");
        // Switched off before the copy is made, so the member is under an inactive parent from the
        // start.
        holder->SetActive(false);
        engine::GameObject* member = ally ? ally->Instantiate(holder->transform()) : nullptr;
        engine::Transform* model = member ? member->transform()->Find("Model") : nullptr;
        auto* builder = model ? model->gameObject()->GetComponent<engine::HumanoidBuilder>() : nullptr;
        EXPECT_NE(builder, nullptr);
        const engine::Color c = builder ? builder->color : engine::colors::clear;
        // The colour was copied out by value above, so it outlives the builder it came from.
        engine::Destroy(holder);
        return c;
    }
};

TEST_F(ResultHero, PlaysTheResultInTheCrowdsColourOnlyWhileTheScreenShows) {
    ASSERT_NE(LoadMain(), nullptr);
    world.Step(3);
    game::UIGameOver* screen = game::UIGameOver::instance.get();
    ASSERT_NE(screen, nullptr);
    engine::GameObject* studioCamera = Find("ResultHeroStudio/Camera");
    ASSERT_NE(studioCamera, nullptr);
    engine::Camera* camera = studioCamera->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->isActiveAndEnabled()) << "the studio is dark during play";
    // A second camera in the scene must not take over as the main one; the distance check at the
    // end of each round measures from this camera.
    EXPECT_EQ(engine::Camera::main()->gameObject()->name(), "Main Camera");
    const engine::Color crowd = CrowdColor();

    struct Case {
        GameState state;
        float timeScale;  // the road's slow motion must not slow the screen's hero
        const char* heroState;
    };
    // Scale 0 is stopped time and 0.2 is slowed time. The third round also proves the hero can
    // return to Victory after having played Death.
    for (const Case c : {Case{GameState::Complete, 1.0f, "Victory"}, Case{GameState::GameOver, 0.0f, "Death"},
                         Case{GameState::Complete, 0.2f, "Victory"}}) {
        SCOPED_TRACE(c.heroState);
        engine::Time::timeScale(c.timeScale);
        screen->Show(c.state, {});
        // In the round at scale 0 this wait can only succeed if the show animation does not depend
        // on scaled time.
        ASSERT_TRUE(Until([&] { return screen->Status == game::UIAnimStatus::IsShow; }, 5.0));
        world.RunFor(0.6);

        engine::GameObject* heroUi = Find("Canvas/UIRoot/ResultScreen/Panel/Hero");
        ASSERT_NE(heroUi, nullptr);
        ASSERT_TRUE(heroUi->activeInHierarchy());
        auto* hero = heroUi->GetComponent<game::UIResultHero>();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->hero(), nullptr);
        EXPECT_TRUE(hero->hero()->activeInHierarchy());
        ASSERT_NE(hero->animator(), nullptr);
        EXPECT_EQ(screen->charAnim.get(), hero->animator()) << "the screen's hero animator is this body's";
        const engine::Animator& anim = *hero->animator();
        // During a blend the old state is still the current one and the target is the next one, so
        // either name counts.
        EXPECT_TRUE(anim.GetCurrentStateName() == c.heroState || anim.GetNextStateName() == c.heroState)
            << "now " << anim.GetCurrentStateName();

        auto* body = hero->hero()->GetComponent<engine::Humanoid>();
        ASSERT_NE(body, nullptr) << "a posable 3D body";
        EXPECT_EQ(body->color(), crowd);

        EXPECT_TRUE(camera->isActiveAndEnabled());
        ASSERT_NE(hero->texture(), nullptr);
        EXPECT_EQ(camera->targetTexture, hero->texture());
        EXPECT_EQ(camera->backgroundColor.a, 0.0f) << "the panel shows around the hero";
        auto* image = heroUi->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite(), nullptr);
        // The sprite names its texture, so the name is resolved to the texture object before the
        // two can be compared.
        EXPECT_EQ(engine::UiGeometry::ResolveTexture(image->sprite()->texture), hero->texture())
            << "the image shows what the camera films";
        // Framed by its camera, standing or lying, out of reach of the road's.
        const glm::vec3 at = hero->hero()->transform()->position();
        // Viewport x and y run from 0 to 1 across the picture and z is the depth ahead of the
        // camera. The body's centre may therefore lie from 0.35 to 0.65 across and from 0.25 to
        // 0.75 up.
        const glm::vec3 seen = camera->WorldToViewportPoint(hero->BodyCentre());
        EXPECT_GT(seen.z, camera->nearClipPlane);
        EXPECT_NEAR(seen.x, 0.5f, 0.15f);
        EXPECT_NEAR(seen.y, 0.5f, 0.25f);
        const engine::Camera* road = engine::Camera::main();
        EXPECT_GT(glm::distance(at, road->transform()->position()), road->farClipPlane);

        screen->Hide(nullptr);
        ASSERT_TRUE(Until([&] { return screen->Status == game::UIAnimStatus::IsHide; }, 5.0));
        world.RunFor(1.5);  // the screen's own object goes out a little after its status says hidden
        EXPECT_FALSE(camera->isActiveAndEnabled()) << "dark again once hidden";
        // The pointer taken while the screen was up is used again here, so hiding must switch the
        // body off and not destroy it.
        EXPECT_FALSE(hero->hero()->activeInHierarchy());
    }
    // The scale is global and the last round leaves it at 0.2.
    engine::Time::timeScale(1.0f);
    EXPECT_EQ(Errors(), 0) << log->Dump();
}

}  // namespace
}  // namespace flow
