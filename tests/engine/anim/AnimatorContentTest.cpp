// The crowd member's controller as content describes it, played on a body.
#include <gtest/gtest.h>

#include "AnimTestBody.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// Plays a humanoid controller loaded from the tests' own data folder and checks its states,
// blending, damage events and final pose. The fixture puts an Animator and a Damage component on
// one body; the tests set parameters or triggers, step the world, and read back state names and
// event counts. Damage only counts the calls that the clip events make on it, so its totals run on
// through a whole test. The last test builds a second body from scene JSON and expects it to share
// the fixture's controller.
struct Damage : Component {
    int starts = 0, ends = 0;
    void AttackDamge() { ++starts; }
    void EndAttackDamge() { ++ends; }
};

class HumanoidController : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimTypes();
        Resources::SetRoot(THRONG_SOURCE_DIR "/tests/engine/anim/data");
        // Events find their method by name, so these strings must match the event names in the
        // controller's data exactly, odd spelling included.
        AnimationEvents::Register<Damage>("AttackDamge", &Damage::AttackDamge);
        AnimationEvents::Register<Damage>("EndAttackDamge", &Damage::EndAttackDamge);
        std::string error;
        controller = Resources::Load<AnimatorController>("anim/Humanoid", &error);
        ASSERT_NE(controller, nullptr) << error;
        body = &SpawnBody(world);
        damage = &body->Add<Damage>();
        anim = &body->Add<Animator>();
        anim->controller = controller;
    }
    void TearDown() override { Resources::UnloadAll(); }

    engine::testing::World world;
    std::shared_ptr<AnimatorController> controller;
    GameObject* body = nullptr;
    Damage* damage = nullptr;
    Animator* anim = nullptr;
    const int speedZ = Animator::StringToHash("SpeedZ");
};

TEST_F(HumanoidController, LoadsAndRegistersCleanly) {
    EXPECT_TRUE(ComponentRegistry::Check().empty());
    EXPECT_EQ(controller->states.size(), 6u);
    EXPECT_EQ(controller->anyStateTransitions.size(), 3u);
    // These checks go by position, so reordering the states or transitions can break them even if
    // the controller still plays the same.
    EXPECT_EQ(controller->states[0].blendTree[0].speedParameter, "IdleSpeed");
    EXPECT_EQ(controller->states[1].transitions[1].hasExitTime, true);
    EXPECT_FLOAT_EQ(anim->GetFloat("IdleSpeed"), 1.0f) << "the default from the file";
}

TEST_F(HumanoidController, RunsAttacksAndFallsAsTheGameAsks) {
    world.Step(1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Locomotion");
    // Damping advances only inside SetFloat, so it is called every frame. Thirty calls make 0.5 s,
    // five times the 0.1 damping time, which leaves SpeedZ about 0.0005 short of 1.
    for (int i = 0; i < 30; ++i) {
        anim->SetFloat(speedZ, 1.0f, 0.1f, 1.0f / 60.0f);
        world.Step(1);
    }
    EXPECT_GT(anim->GetCurrentBlendWeights()[1], 0.99f) << "running";

    // An attack plays through, its damage window opening and closing once, then runs on.
    anim->SetTrigger("Attack");
    world.Step(1);
    EXPECT_EQ(anim->GetNextStateName(), "Attack");
    world.RunFor(1.0);
    EXPECT_EQ(damage->starts, 1);
    EXPECT_EQ(damage->ends, 1);
    EXPECT_EQ(anim->GetCurrentStateName(), "Locomotion");

    // An interrupted attack leaves at once, before its damage.
    anim->SetTrigger("Attack");
    world.RunFor(0.1);
    ASSERT_EQ(anim->GetCurrentStateName(), "Attack");
    anim->ResetTrigger("InteruptAttack");
    anim->SetTrigger("InteruptAttack");
    world.RunFor(0.5);
    EXPECT_EQ(anim->GetCurrentStateName(), "Locomotion");
    // Still the count from the first attack; had the second reached its damage event, this would
    // be 2.
    EXPECT_EQ(damage->starts, 1);

    // Death from wherever it is, and it stays down.
    anim->SetTrigger("Dealth");
    world.Step(1);
    // Already the current state after one step, whereas Attack was still the next state at that
    // point.
    EXPECT_EQ(anim->GetCurrentStateName(), "Dealth");
    world.RunFor(2.0);
    EXPECT_EQ(anim->GetCurrentStateName(), "Dealth");
    // PitchOf gives -90 when the part's up axis points along -z. Torso and legs are separate
    // children of the body, so each has to turn by itself.
    EXPECT_NEAR(PitchOf(Part(*body, "Torso")), -90.0f, 1.0f);
    EXPECT_NEAR(PitchOf(Part(*body, "LegLeft")), -90.0f, 1.0f);
}

TEST_F(HumanoidController, AnimatorComesFromAScene) {
    const Json doc = Json::parse(R"({"objects": [{"name": "Ally", "components": [
        {"type": "Animator", "fields": {"controller": "anim/Humanoid", "speed": 1.5}}],
        "children": [{"name": "Torso", "transform": {"position": [0, 0.42, 0]}, "children": [{"name": "Head"}]}]}]})");
    // The lambda holds doc by reference, so scenes may be loaded through it only while this test
    // body runs.
    world.sceneBuilder = [&doc](const std::string& name, Scene& scene, std::string& error) {
        return LoadSceneJson(doc, name + ".json", scene, error);
    };
    world.sceneLocator = [](const std::string&) { return true; };
    ASSERT_NE(SceneManager::LoadScene("Stage"), nullptr);
    GameObject* ally = GameObject::Find("Ally");
    ASSERT_NE(ally, nullptr);
    auto* a = ally->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->controller, controller) << "the same asset, loaded once";
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    world.RunFor(0.5);
    EXPECT_EQ(a->GetCurrentStateName(), "Locomotion");
    // Idle breathes the torso up and down around its rest height.
    EXPECT_NE(ally->transform()->Find("Torso")->localPosition().y, 0.42f);
    // Together with the line above, the height must have left 0.42 but stay between 0.409 and
    // 0.431.
    EXPECT_NEAR(ally->transform()->Find("Torso")->localPosition().y, 0.42f, 0.011f);
}

}  // namespace
