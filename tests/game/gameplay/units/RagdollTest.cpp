// Deaths shown on the body: the ragdoll that falls backwards and up when its fighter dies, the
// objects switched on a death, the body dressed for life and for death; the few falls simulated
// at once; a pooled fighter that comes back standing and animated.
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/Content.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/content_types/HumanoidBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Humanoid.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/units/DieHelper.h"
#include "game/gameplay/units/RagdollController.h"
#include "game/gameplay/units/SkinmeshHelper.h"
#include "tests/game/gameplay/units/UnitTestSupport.h"

namespace {

using engine::HumanoidPart;
using game::RagdollController;
using unittest::Fighter;

constexpr int kDeadLayer = 11;

// A fighter whose model is the built body with its ragdoll, as the shipped allies and enemies
// have it; `extra` adds more death effects to the model before it wakes.
template <class Extra>
Fighter& SpawnBody(engine::testing::World& world, const std::string& name, const glm::vec3& at, Extra extra) {
    auto& g = world.Spawn(name);
    g.SetActive(false);
    g.transform()->position(at);
    auto& model = world.Spawn("Model", g);
    auto& builder = model.Add<engine::HumanoidBuilder>();
    builder.ragdoll = true;
    builder.ragdollLayer = kDeadLayer;
    model.Add<engine::Animator>().controller = unittest::FighterController();
    model.Add<RagdollController>();
    auto& body = g.Add<engine::Rigidbody>();
    body.useGravity = false;
    g.Add<engine::CapsuleCollider>();
    g.Add<engine::NavMeshAgent>();
    auto& f = g.Add<Fighter>();
    extra(model, f);
    g.SetActive(true);
    return f;
}

Fighter& SpawnBody(engine::testing::World& world, const std::string& name, const glm::vec3& at) {
    return SpawnBody(world, name, at, [](engine::GameObject&, Fighter&) {});
}

RagdollController& RagdollOf(Fighter& f) { return *f.GetComponentInChildren<RagdollController>(true); }

struct Ragdolls : ::testing::Test {
    engine::testing::World world;
    int cap = RagdollController::maxSimulated;
    Ragdolls() {
        engine::Layers::SetName(kDeadLayer, "DeadBody");
        unittest::StartStage(world);
    }
    ~Ragdolls() override {
        RagdollController::maxSimulated = cap;
        engine::Layers::Reset();
    }
    void Kill(Fighter& f) { f.Die(unittest::Attack(nullptr, f.gameObject(), 1.0f)); }
};

// What a part shows: where it is and whether the physics moves it.
struct PartLook {
    glm::vec3 position;
    glm::quat rotation;
    bool kinematic, colliderOn;
    bool operator==(const PartLook&) const = default;
};

std::vector<PartLook> Look(RagdollController& r) {
    std::vector<PartLook> out;
    for (std::size_t i = 0; i < r.rigids.size(); ++i) {
        engine::Rigidbody* rb = r.rigids[i].get();
        out.push_back({rb->transform()->position(), rb->transform()->rotation(), rb->isKinematic,
                       r.cols[i]->enabled()});
    }
    return out;
}

TEST_F(Ragdolls, TheBodyIsElevenSleepingPartsThatCostThePhysicsNothing) {
    Fighter& f = SpawnBody(world, "Ally", {0, 0, 5});
    world.Step(2);
    RagdollController& r = RagdollOf(f);
    ASSERT_EQ(r.rigids.size(), 11u);
    ASSERT_EQ(r.cols.size(), 11u);
    EXPECT_EQ(r.joints.size(), 10u);  // every part but the pelvis hangs from another
    // The default throw parts are the pelvis, the chest and the head.
    EXPECT_EQ(r.rigids[0]->gameObject()->name(), "Pelvis");
    EXPECT_EQ(r.rigids[5]->gameObject()->name(), "Torso");
    EXPECT_EQ(r.rigids[8]->gameObject()->name(), "Head");
    for (std::size_t i = 0; i < r.rigids.size(); ++i) {
        EXPECT_TRUE(r.rigids[i]->isKinematic) << i;
        EXPECT_FALSE(r.cols[i]->enabled()) << i;
        EXPECT_EQ(r.rigids[i]->gameObject()->layer(), kDeadLayer);
    }
    EXPECT_TRUE(f.anim->enabled());
    // Only the unit's own capsule is in the simulation; no joint is made between sleeping parts.
    EXPECT_EQ(engine::PhysicsWorld::Current()->dynamics().getNumCollisionObjects(), 1);
    EXPECT_EQ(engine::PhysicsWorld::Current()->dynamics().getNumConstraints(), 0);
}

TEST_F(Ragdolls, ADeadFighterFacingForwardIsThrownBackwardsAndUp) {
    for (std::uint32_t seed : {1u, 7u, 42u, 1234u}) {
        SCOPED_TRACE(seed);
        Fighter& f = SpawnBody(world, "Ally", {0, 0, 5});
        world.Step(2);
        RagdollController& r = RagdollOf(f);
        // The throw the three draws make: a part of 0, 5, 8, then a in [1, 2], b in [1, 1.5].
        engine::Random::InitState(seed);
        const int k = r.rigidIndexs[static_cast<std::size_t>(engine::Random::Range(0, 3))];
        const float a = 1.0f + engine::Random::value();
        const float b = 1.0f + engine::Random::value() * 0.5f;
        engine::Random::InitState(seed);
        Kill(f);  // Die posts OnDeath; the ragdoll hears it on the late tier
        ASSERT_TRUE(f.isDead());
        EXPECT_TRUE(r.isSimulated());
        EXPECT_FALSE(f.anim->enabled());
        EXPECT_FLOAT_EQ(f.transform()->position().y, 0.5f);
        for (std::size_t i = 0; i < r.rigids.size(); ++i) {
            engine::Rigidbody& rb = *r.rigids[i];
            EXPECT_FALSE(rb.isKinematic) << i;
            EXPECT_TRUE(r.cols[i]->enabled()) << i;
            EXPECT_EQ(rb.interpolation, engine::RigidbodyInterpolation::Interpolate);
            const glm::vec3 v = rb.velocity();
            if (static_cast<int>(i) == k) {
                EXPECT_NEAR(v.x, 0.0f, 1e-3f);
                EXPECT_NEAR(v.y, 150.0f * b, 1e-2f);
                EXPECT_NEAR(v.z, -150.0f * a, 1e-2f);
                EXPECT_GE(v.y, 150.0f);
                EXPECT_LE(v.y, 225.0f);
                EXPECT_LE(v.z, -150.0f);
                EXPECT_GE(v.z, -300.0f);
            } else {
                EXPECT_EQ(v, glm::vec3(0.0f)) << i;
            }
        }
        // The thrown part flies off behind and up; the others follow on their joints.
        const glm::vec3 before = r.rigids[static_cast<std::size_t>(k)]->transform()->position();
        world.Step(3);  // a physics step or two
        const glm::vec3 after = r.rigids[static_cast<std::size_t>(k)]->transform()->position();
        EXPECT_LT(after.z, before.z);
        EXPECT_GT(after.y, before.y);
        EXPECT_GT(engine::PhysicsWorld::Current()->dynamics().getNumConstraints(), 0);
        engine::Destroy(f.gameObject());
        world.Step(1);
    }
}

TEST_F(Ragdolls, SwitchingOffAnInactiveRagdollChangesNothingAndStillDrawsThree) {
    Fighter& f = SpawnBody(world, "Ally", {0, 0, 5});
    world.Step(3);
    RagdollController& r = RagdollOf(f);
    const std::vector<PartLook> before = Look(r);
    engine::Random::InitState(99);
    r.DoRagdoll(false);
    const float next = engine::Random::value();
    EXPECT_EQ(Look(r), before);
    EXPECT_TRUE(f.anim->enabled());
    EXPECT_FALSE(r.isDown());
    engine::Random::InitState(99);
    engine::Random::Range(0, 3);
    engine::Random::value();
    engine::Random::value();
    EXPECT_EQ(engine::Random::value(), next) << "three numbers were drawn, no more, no fewer";
}

TEST_F(Ragdolls, EachDeathEffectActsOnlyForItsOwnFighter) {
    auto dressForDeath = engine::Material::Create("Dead");
    engine::GameObject* badge = nullptr;
    auto effects = [&](engine::GameObject& model, Fighter& f) {
        badge = &world.Spawn("Badge", model);
        auto& die = model.Add<game::DieHelper>();
        die.character = &f;
        die.active = false;
        die.objects = {badge};
        auto& skin = model.Add<game::SkinmeshHelper>();
        skin.character = f.gameObject();
        skin.matOnDeath = dressForDeath;
    };
    Fighter& a = SpawnBody(world, "A", {-2, 0, 5}, effects);
    engine::GameObject* badgeA = badge;
    Fighter& b = SpawnBody(world, "B", {2, 0, 5}, effects);
    engine::GameObject* badgeB = badge;
    world.Step(2);
    engine::Humanoid& bodyA = *a.GetComponentInChildren<engine::Humanoid>();

    Kill(b);
    world.Step(1);
    EXPECT_FALSE(RagdollOf(a).isDown());
    EXPECT_TRUE(a.anim->enabled());
    EXPECT_TRUE(badgeA->activeSelf());
    EXPECT_NE(bodyA.material(), dressForDeath);
    EXPECT_TRUE(Look(RagdollOf(a))[0].kinematic);
    // B's own effects did act.
    EXPECT_TRUE(RagdollOf(b).isDown());
    EXPECT_FALSE(badgeB->activeSelf());
    EXPECT_EQ(b.GetComponentInChildren<engine::Humanoid>()->material(), dressForDeath);

    Kill(a);
    EXPECT_TRUE(RagdollOf(a).isDown());
    EXPECT_FALSE(badgeA->activeSelf());
    EXPECT_EQ(bodyA.material(), dressForDeath);
}

TEST_F(Ragdolls, TheBodyIsDressedOnlyWithTheMaterialsItHas) {
    struct Case {
        bool onInit, onDeath;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string("init ") + (c.onInit ? "set" : "empty") + ", death " +
                     (c.onDeath ? "set" : "empty"));
        auto alive = engine::Material::Create("Alive");
        auto dead = engine::Material::Create("Dead");
        Fighter& f = SpawnBody(world, "Ally", {0, 0, 5}, [&](engine::GameObject& model, Fighter& owner) {
            auto& skin = model.Add<game::SkinmeshHelper>();
            skin.character = owner.gameObject();
            if (c.onInit) skin.matOnInit = alive;
            if (c.onDeath) skin.matOnDeath = dead;
        });
        engine::Humanoid& body = *f.GetComponentInChildren<engine::Humanoid>();
        const auto original = body.material();
        f.Init();  // posts OnInit with the unit
        EXPECT_EQ(body.material(), c.onInit ? alive : original);
        Kill(f);
        EXPECT_EQ(body.material(), c.onDeath ? dead : (c.onInit ? alive : original));
        for (int p = 0; p < engine::kHumanoidPartCount; ++p)
            EXPECT_EQ(body.partRenderer(static_cast<HumanoidPart>(p))->sharedMaterial(), body.material());
        engine::Destroy(f.gameObject());
        world.Step(1);
    }
}

TEST_F(Ragdolls, BeyondTheCapTheOldestFallStopsWhereItLies) {
    RagdollController::maxSimulated = 3;
    std::vector<Fighter*> fighters;
    for (int i = 0; i < 4; ++i)
        fighters.push_back(
            &SpawnBody(world, "Ally" + std::to_string(i), {static_cast<float>(i) * 2.0f, 0, 5}));
    world.Step(2);
    for (int i = 0; i < 3; ++i) Kill(*fighters[static_cast<std::size_t>(i)]);
    world.Step(5);
    EXPECT_EQ(RagdollController::SimulatedCount(), 3);
    RagdollController& first = RagdollOf(*fighters[0]);
    EXPECT_TRUE(first.isSimulated());

    Kill(*fighters[3]);
    EXPECT_EQ(RagdollController::SimulatedCount(), 3);
    EXPECT_FALSE(first.isSimulated()) << "the oldest fall is the one stopped";
    EXPECT_TRUE(first.isDown()) << "it lies where it fell, not stood up";
    EXPECT_FALSE(fighters[0]->anim->enabled());
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(RagdollOf(*fighters[static_cast<std::size_t>(i)]).isSimulated()) << i;
    const std::vector<PartLook> frozen = Look(first);
    for (const PartLook& p : frozen) {
        EXPECT_TRUE(p.kinematic);
        EXPECT_FALSE(p.colliderOn);
    }
    world.Step(30);
    EXPECT_EQ(Look(first), frozen) << "a frozen body stays put";
    // Three bodies of eleven parts fall; the frozen one is out of the simulation.
    int dynamicParts = 0;
    const auto& objects = engine::PhysicsWorld::Current()->dynamics().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (!objects[i]->isStaticOrKinematicObject()) ++dynamicParts;
    EXPECT_EQ(dynamicParts, 3 * 11);
}

// What the physics world holds of a crowd: while the fighters stand, only their own bodies;
// a fall brings its eleven parts and ten joints in; a fall stopped past the cap, and a body
// stood up again, take them out.
TEST_F(Ragdolls, StandingBodiesLeaveNothingInThePhysicsWorldUntilTheyFall) {
    RagdollController::maxSimulated = 1;
    engine::PhysicsWorld& physics = *engine::PhysicsWorld::Ensure();
    const std::size_t before = physics.bodyCount();
    std::vector<Fighter*> fighters;
    for (int i = 0; i < 3; ++i)
        fighters.push_back(
            &SpawnBody(world, "Ally" + std::to_string(i), {static_cast<float>(i) * 2.0f, 0, 5}));
    world.Step(2);
    EXPECT_EQ(physics.bodyCount(), before + 3) << "one body per standing fighter";
    EXPECT_EQ(physics.dynamics().getNumConstraints(), 0);

    Kill(*fighters[0]);
    world.Step(2);
    EXPECT_EQ(physics.bodyCount(), before + 3 + 11);
    EXPECT_EQ(physics.dynamics().getNumConstraints(), 10);
    const glm::vec3 fallen = RagdollOf(*fighters[0]).rigids[5]->transform()->position();

    Kill(*fighters[1]);  // past the cap: the first fall stops where it lies
    world.Step(2);
    EXPECT_FALSE(RagdollOf(*fighters[0]).isSimulated());
    EXPECT_EQ(physics.bodyCount(), before + 3 + 11);
    EXPECT_EQ(physics.dynamics().getNumConstraints(), 10);
    EXPECT_EQ(RagdollOf(*fighters[0]).rigids[5]->transform()->position(), fallen);

    RagdollOf(*fighters[1]).enabled(false);  // stood up again, as a pooled fighter going back
    world.Step(2);
    EXPECT_EQ(physics.bodyCount(), before + 3);
    EXPECT_EQ(physics.dynamics().getNumConstraints(), 0);
    EXPECT_EQ(physics.dynamics().getNumCollisionObjects(), 3);
}

TEST_F(Ragdolls, ABodyLyingStillIsStoppedBeforeAnOlderOneStillFalling) {
    RagdollController::maxSimulated = 2;
    engine::Physics::IgnoreLayerCollision(kDeadLayer, kDeadLayer);  // as the stages have it
    auto& ground = world.Spawn("Ground");
    ground.transform()->position({0, -0.5f, 5});
    ground.Add<engine::BoxCollider>().size = {6, 1, 6};  // under the second fighter only
    Fighter& falling = SpawnBody(world, "OverTheEdge", {40, 0, 5});
    Fighter& lying = SpawnBody(world, "OnTheGround", {0, 0, 5});
    Fighter& last = SpawnBody(world, "Last", {-2, 0, 5});
    world.Step(2);
    Kill(falling);
    world.Step(2);
    Kill(lying);
    ASSERT_TRUE(world.RunUntil([&] { return RagdollOf(lying).LiesStill(); }, 6.0)) << "it came to rest";
    EXPECT_FALSE(RagdollOf(falling).LiesStill());
    Kill(last);
    EXPECT_FALSE(RagdollOf(lying).isSimulated()) << "the body at rest was the one stopped";
    EXPECT_TRUE(RagdollOf(falling).isSimulated()) << "the older one is still falling";
    EXPECT_TRUE(RagdollOf(last).isSimulated());
}

// The shipped ally as the crowd's pool hands it out: it dies and falls, goes back to the pool,
// and comes out again standing, animated, its parts asleep.
struct PooledAlly : ::testing::Test {
    engine::ScopedLogCapture log;
    engine::testing::World world;
    PooledAlly() {
        engine::Log::ConsoleEnabled(false);
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        engine::InstallTweens(world);
        engine::InstallContent(world, THRONG_CONTENT_DIR);
        engine::Layers::SetName(kDeadLayer, "DeadBody");
        unittest::StartStage(world);
    }
    ~PooledAlly() override {
        engine::ObjectPool::Clear();
        engine::Layers::Reset();
        engine::Log::ConsoleEnabled(true);
    }
};

TEST_F(PooledAlly, ComesBackAnimatedAfterFalling) {
    std::string error;
    auto prefab = engine::Resources::LoadPrefab("prefabs/Ally", &error);
    ASSERT_TRUE(prefab) << error;
    engine::ObjectPool::CreatePool(*prefab, 1);
    engine::GameObject* g = engine::ObjectPool::Spawn(*prefab, glm::vec3(0, 0, 5));
    ASSERT_NE(g, nullptr);
    auto* ally = g->GetComponent<game::Character>();
    ASSERT_NE(ally, nullptr);
    ally->Init();
    world.Step(3);
    RagdollController* r = g->GetComponentInChildren<RagdollController>(true);
    ASSERT_NE(r, nullptr) << "the shipped ally carries its ragdoll";
    ASSERT_EQ(r->rigids.size(), 11u);
    std::vector<glm::vec3> restLocal;
    for (auto& rb : r->rigids) restLocal.push_back(rb->transform()->localPosition());

    game::MessageAttack hit = unittest::Attack(nullptr, g, 1.0f);
    game::PostEvent(game::EventID::OnTakeDamage, hit);
    world.Step(40);
    ASSERT_TRUE(ally->isDead());
    ASSERT_TRUE(r->isDown());
    // Each part whose return to rest is checked below was pulled off it by the fall, by ten
    // times what that check allows: the joints give a few millimetres as the body lands.
    for (int p : {2, 4, 7, 10})
        EXPECT_GT(glm::distance(r->rigids[p]->transform()->localPosition(), restLocal[p]), 1e-3f)
            << "the fall moved part " << p << " off its rest";

    engine::ObjectPool::Recycle(g);
    world.Step(1);
    EXPECT_FALSE(r->isDown());
    engine::GameObject* again = engine::ObjectPool::Spawn(*prefab, glm::vec3(3, 0, 5));
    ASSERT_EQ(again, g) << "the pool hands the same ally out again";
    ally->Init();
    world.Step(3);
    EXPECT_FALSE(ally->isDead());
    engine::Animator* anim = g->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->enabled());
    for (std::size_t i = 0; i < r->rigids.size(); ++i) {
        EXPECT_TRUE(r->rigids[i]->isKinematic) << i;
        EXPECT_FALSE(r->cols[i]->enabled()) << i;
    }
    // The parts the animator leaves alone are back at their rest; the body stands on its feet.
    for (int p : {2, 4, 7, 10})
        EXPECT_NEAR(glm::distance(r->rigids[p]->transform()->localPosition(), restLocal[p]), 0.0f, 1e-4f)
            << p;
    EXPECT_NEAR(r->rigids[0]->transform()->position().y - g->transform()->position().y, 0.42f, 0.05f);
}

}  // namespace
