// Steady play allocates nothing: the game booted as the executable boots it, the first stage
// played with a crowd running over it, and after a warm-up not one frame calls operator new.
// A frame that does fails the test with how many allocations it made and where the first of
// them came from.
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Boot.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/UiGeometry.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/DrawItem.h"
#include "game/data/DataManager.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/crowd/AllyController.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/units/Character.h"
#include "game/gameplay/units/RagdollController.h"
#include "game/state/GameStateManager.h"
#include "game/state/InteractType.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/ScratchForThisTest.h"

namespace {

using game::GameState;
using game::GameStateManager;

// Where the first allocations of a watched frame came from. The hook runs inside operator new:
// it only stores return addresses, the names are looked up afterwards.
struct Origins {
    static constexpr int kKept = 3, kDepth = 24;
    std::array<std::array<void*, kDepth>, kKept> frames{};
    std::array<int, kKept> depth{};
    std::array<std::size_t, kKept> bytes{};
    int kept = 0;
    bool armed = false;
};
Origins origins;

void Remember(std::size_t bytes) {
    if (!origins.armed || origins.kept >= Origins::kKept) return;
    const int k = origins.kept++;
    origins.bytes[k] = bytes;
    origins.depth[k] = backtrace(origins.frames[k].data(), Origins::kDepth);
}

std::string Demangled(const char* line) {
    // "binary(mangled+0x12) [0x...]": the name between '(' and '+'.
    std::string s(line);
    const auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return s;
    std::string out(name);
    std::free(name);
    return out.size() > 160 ? out.substr(0, 160) + "..." : out;
}

// The library's own frames (containers, std::function, operator new) say little: the callers
// that matter are the game's and the engine's.
bool Telling(const std::string& name) {
    for (const char* quiet : {"std::", "operator new", "__gnu_cxx", "void std::", "./", "/lib"})
        if (name.rfind(quiet, 0) == 0) return false;
    return true;
}

std::string Describe(const Origins& o) {
    std::ostringstream out;
    for (int k = 0; k < o.kept; ++k) {
        out << "  " << o.bytes[k] << " bytes from";
        char** names = backtrace_symbols(o.frames[k].data(), o.depth[k]);
        int shown = 0;
        for (int i = 0; names && i < o.depth[k] && shown < 4; ++i)
            if (const std::string name = Demangled(names[i]); Telling(name)) {
                out << (shown++ ? " < " : " ") << name;
            }
        std::free(names);
        out << "\n";
    }
    return out.str();
}

struct BootedGame {
    engine::ScopedLogCapture log;
    engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    engine::testing::World world;

    BootedGame() {
        engine::Log::ConsoleEnabled(false);
        engine::Paths::SetPersistentDataPath(dir / "data");
        engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
        engine::Prefs::Reload();
        engine::SyntheticInput::Reset();
    }
    ~BootedGame() { engine::Log::ConsoleEnabled(true); }
};

TEST(SteadyPlay, TheCounterSeesAllocationsOnEveryThread) {
    ASSERT_TRUE(alloc_count::Counting()) << "operator new is not the counting one in this program";
    alloc_count::Scope here;
    std::vector<int> v(100);
    v[0] = 1;
    EXPECT_GE(here.count(), 1u) << "a vector's storage went uncounted";
    // The game's loader threads allocate too: their calls land in the same count.
    // (Counted inside the thread: starting one allocates on this thread already.)
    std::uint64_t seen = 0;
    std::thread([&seen] {
        alloc_count::Scope there;
        std::vector<int> w(100);
        w[0] = 1;
        seen = there.count();
    }).join();
    EXPECT_GE(seen, 1u) << "an allocation on another thread went uncounted";
}

// The game booted as the executable boots it, up to the first stage's Idle.
void BootToIdle(BootedGame& game) {
    std::string error;
    ASSERT_TRUE(app::Boot(game.world, app::BootOptions{true, true}, &error)) << error;
    ASSERT_TRUE(
        game.world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 20.0));
}

TEST(SteadyPlay, ACrowdRunningTheFirstStageAllocatesNothingFrameByFrame) {
    ASSERT_TRUE(alloc_count::Counting());
    BootedGame game;
    ASSERT_NO_FATAL_FAILURE(BootToIdle(game));
    GameStateManager::Play();
    const glm::vec2 finger(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.3f);
    engine::SyntheticInput::Press(finger);
    game.world.Step(2);
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    ASSERT_NE(crowd, nullptr) << "the first stage has no crowd";
    constexpr int kAllies = 100;
    while (static_cast<int>(game::AlliesManager::Allies().size()) < kAllies)
        crowd->SpawnAlly(glm::vec3(0, 0, 1));
    // Warm-up: pools, grids and batches grow to the crowd's size here, once. Kept short on
    // purpose: the in-game panels are still sliding in when the watch starts, and the end of a
    // slide is part of play too.
    game.world.Step(10);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // The sounds loaded at boot are decoded on a low-priority worker, which the counter sees
    // too; on a busy machine it can still be at it here. Its work is the launch's, not play's.
    engine::AudioClip::WaitForDecoding();

    void* warm[4];
    backtrace(warm, 4);  // loads the unwinder now, not inside the first watched allocation
    alloc_count::SetHook(&Remember);
    std::ostringstream frames;
    int allocatingFrames = 0;
    constexpr int kWatched = 120;
    for (int f = 0; f < kWatched && GameStateManager::CurrentState() == GameState::Play; ++f) {
        origins.armed = allocatingFrames == 0;
        alloc_count::Scope frame;
        game.world.Step(1);
        const std::uint64_t n = frame.count();
        origins.armed = false;
        if (n == 0) continue;
        if (allocatingFrames++ < 10) frames << " frame " << f << ": " << n << ";";
    }
    alloc_count::SetHook(nullptr);
    engine::SyntheticInput::Release(finger);
    EXPECT_EQ(allocatingFrames, 0) << allocatingFrames << " of " << kWatched
                                   << " steady frames allocated (the first ten:" << frames.str()
                                   << ")\nthe first allocating frame's first allocations:\n"
                                   << Describe(origins);
    EXPECT_GE(static_cast<int>(game::AlliesManager::Allies().size()), kAllies)
        << "the crowd shrank while it was watched: the frames measured were not steady play";
}

}  // namespace

namespace {

// Turns a child on whenever it is switched on itself: the switch nests one change of active
// state inside another, as pooled effects and popups do.
class Chain : public engine::Component {
public:
    engine::GameObject* next = nullptr;
    int enables = 0;
    void OnEnable() override {
        ++enables;
        if (next) next->SetActive(true);
    }
    void OnDisable() override {
        if (next) next->SetActive(false);
    }
};

}  // namespace

// Objects switched on and off frame after frame, with components on every level and one switch
// nested inside another, allocate nothing once each depth has been through once.
TEST(SteadyPlay, SwitchingObjectsOnAndOffAllocatesNothing) {
    ASSERT_TRUE(alloc_count::Counting());
    engine::testing::World world;
    engine::GameObject* root = engine::GameObject::Create("Root");
    engine::GameObject* child = engine::GameObject::Create("Child");
    engine::GameObject* other = engine::GameObject::Create("Other");
    child->transform()->SetParent(root->transform());
    for (int i = 0; i < 4; ++i)
        engine::GameObject::Create("Leaf")->transform()->SetParent(child->transform());
    Chain* chain = root->AddComponent<Chain>();
    chain->next = other;
    other->AddComponent<Chain>();
    world.Step(1);
    // A frame between switches, as in play: the world's update list is compacted once a frame.
    for (int i = 0; i < 3; ++i) {  // warm-up: every level's lists reach their size
        root->SetActive(false);
        root->SetActive(true);
        world.Step(1);
    }
    const int before = chain->enables;
    alloc_count::Scope scope;
    for (int i = 0; i < 20; ++i) {
        root->SetActive(false);
        root->SetActive(true);
        world.Step(1);
    }
    const auto allocations = scope.count();
    EXPECT_EQ(allocations, 0u) << allocations << " allocations in 20 frames of switches off and on";
    EXPECT_EQ(chain->enables, before + 20);
    EXPECT_TRUE(other->activeInHierarchy());
    EXPECT_TRUE(child->activeInHierarchy());
}

namespace {

engine::DrawItem Label(std::string_view text, float size, float y) {
    engine::DrawItem d;
    d.kind = engine::DrawItem::Kind::Text;
    d.text = text;
    d.font = "DejaVuSans";
    d.fontSize = size;
    d.baseline = {20.0f, y};
    d.corners[0] = {20.0f, y - 4.0f};
    d.corners[1] = {20.0f, y + size};
    d.corners[2] = {400.0f, y + size};
    d.corners[3] = {400.0f, y - 4.0f};
    d.rect = {20.0f, y - 4.0f, 380.0f, size + 4.0f};
    return d;
}

}  // namespace

// The main screen's call to play pulses (a new size, so a new layout, every frame) while a popup of
// short labels closes and opens again. A frame where the popup's labels are dropped must not hand
// their small storage to the long text, nor a long text's storage to them.
TEST(SteadyPlay, APulsingTextWhileAPopupClosesAndOpensAllocatesNothing) {
    ASSERT_TRUE(alloc_count::Counting());
    const std::string_view call = "TAP ANYWHERE TO PLAY";
    const float sizes[] = {40.0f, 41.5f, 43.0f, 44.5f, 43.0f, 41.5f};
    const std::vector<std::string_view> popup{"Sound", "Music", "Vibration", "Language", "English", "CLOSE"};
    // Every frame's list made up front: making it is the test's work, not the frame's.
    auto frameList = [&](int f, bool withPopup) {
        engine::DrawList list;
        list.push_back(Label(call, sizes[f % 6], 100.0f));
        if (withPopup)
            for (std::size_t i = 0; i < popup.size(); ++i)
                list.push_back(Label(popup[i], 28.0f, 200.0f + 40.0f * static_cast<float>(i)));
        return list;
    };
    std::vector<engine::DrawList> warm, watched;
    for (int f = 0; f < 12; ++f) warm.push_back(frameList(f, true));
    // Closed for a while, open again, closed again.
    for (int f = 0; f < 36; ++f) watched.push_back(frameList(f, f < 12 || f >= 24 ? false : true));
    engine::UiGeometry ui;
    for (const auto& list : warm) ui.Build(list);
    std::ostringstream frames;
    int allocatingFrames = 0;
    for (std::size_t f = 0; f < watched.size(); ++f) {
        alloc_count::Scope frame;
        ui.Build(watched[f]);
        if (const std::uint64_t n = frame.count(); n > 0 && allocatingFrames++ < 10)
            frames << " frame " << f << ": " << n << ";";
    }
    EXPECT_EQ(allocatingFrames, 0) << "frames that allocated:" << frames.str();
    EXPECT_FALSE(ui.vertices.empty()) << "the texts drew nothing: the frames measured were empty";
}

namespace {

// Counts what a unit or a zone hears of its triggers.
struct ZoneEars : engine::Component, engine::ITriggerHandler {
    int enters = 0, stays = 0, exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerStay(engine::Collider&) override { ++stays; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

}  // namespace

// A unit standing in a zone is told it stays every step, and one walking in and out is told it
// enters and leaves; none of that may call operator new once the lists have grown.
TEST(SteadyPlay, TriggerDeliveryAllocatesNothing) {
    ASSERT_TRUE(alloc_count::Counting());
    engine::testing::World world;
    engine::InstallPhysics(world);
    engine::GameObject& zone = world.Spawn("Zone");
    auto& box = zone.Add<engine::BoxCollider>();
    box.size = glm::vec3(2.0f);
    box.isTrigger = true;
    auto& zoneEars = zone.Add<ZoneEars>();
    engine::GameObject& stayer = world.Spawn("Stayer");
    stayer.Add<engine::SphereCollider>().radius = 0.4f;
    stayer.Add<engine::Rigidbody>().isKinematic = true;
    auto& stayerEars = stayer.Add<ZoneEars>();
    engine::GameObject& walker = world.Spawn("Walker");
    walker.transform()->position(glm::vec3(5, 0, 0));
    walker.Add<engine::SphereCollider>().radius = 0.4f;
    walker.Add<engine::Rigidbody>().isKinematic = true;
    auto& walkerEars = walker.Add<ZoneEars>();
    // In and out every other frame: enters, stays and exits in every stretch of frames.
    auto frame = [&](int i) {
        walker.transform()->position(glm::vec3(i % 4 < 2 ? 0.0f : 5.0f, 0, 0));
        world.Step(1);
    };
    for (int i = 0; i < 8; ++i) frame(i);  // warm-up: every list reaches its size
    const int stays = stayerEars.stays, enters = walkerEars.enters, exits = walkerEars.exits;
    alloc_count::Scope scope;
    for (int i = 8; i < 48; ++i) frame(i);
    const auto allocations = scope.count();
    EXPECT_EQ(allocations, 0u) << allocations << " allocations in 40 frames of trigger contacts";
    EXPECT_GE(stayerEars.stays - stays, 30);  // every physics step, about 50 a second
    EXPECT_EQ(walkerEars.enters - enters, 10);
    EXPECT_EQ(walkerEars.exits - exits, 10);
    EXPECT_GT(zoneEars.stays, 0);
}

namespace {

// Every allocation of a watched stretch of frames, by where it came from: the hook groups
// allocations with the same return addresses (up to kKept different stacks), the names are
// looked up afterwards, so that a failure lists each allocating call site once, with how often
// it allocated.
struct Sites {
    static constexpr int kKept = 512, kDepth = 40;
    std::array<std::array<void*, kDepth>, kKept> frames{};
    std::array<int, kKept> depth{};
    std::array<std::uint64_t, kKept> count{};
    int kept = 0;
    std::uint64_t seen = 0;
    bool armed = false;
};
Sites sites;

void RememberSite(std::size_t) {
    if (!sites.armed) return;
    ++sites.seen;
    std::array<void*, Sites::kDepth> stack{};
    const int depth = backtrace(stack.data(), Sites::kDepth);
    for (int k = 0; k < sites.kept; ++k)
        if (sites.depth[k] == depth && sites.frames[k] == stack) {
            ++sites.count[k];
            return;
        }
    if (sites.kept >= Sites::kKept) return;
    const int k = sites.kept++;
    sites.frames[k] = stack;
    sites.depth[k] = depth;
    sites.count[k] = 1;
}

// An effect pool that runs short builds one more burst from its template, and the new burst's
// first play fills its lists (and the frame's draw lists grow by its renderers): the pool grows
// to the height of the fight. Building a burst draws
// its particles' seeds from the game's random stream, so the bursts cannot be built ahead at
// load without changing how the fight goes; these allocations are told apart, not held to zero.
bool AnEffectPoolGrowing(const std::string& name) {
    for (const char* part :
         {"engine::ObjectPool::Spawn", "engine::ObjectPool::Recycle", "engine::ParticleSystem::EmitOne",
          "game::ParticleSystemAutoRecycle::OnEnable", "engine::FrameBuilder::Build"})
        if (name.find(part) != std::string::npos) return true;
    return false;
}

struct Site {
    std::string where;  // the first four callers of the game or engine
    std::uint64_t count = 0;
    bool poolGrowing = false;
};

// The call sites, most allocating first.
std::vector<Site> GroupedSites(const Sites& s) {
    std::vector<Site> grouped;
    for (int k = 0; k < s.kept; ++k) {
        std::string site;
        bool growing = false;
        char** names = backtrace_symbols(s.frames[k].data(), s.depth[k]);
        int shown = 0;
        for (int i = 0; names && i < s.depth[k]; ++i) {
            const std::string name = Demangled(names[i]);
            growing = growing || AnEffectPoolGrowing(name);
            if (shown < 4 && Telling(name)) site += (shown++ ? " < " : "") + name;
        }
        std::free(names);
        auto it = std::find_if(grouped.begin(), grouped.end(),
                               [&](const Site& g) { return g.where == site && g.poolGrowing == growing; });
        if (it == grouped.end())
            grouped.push_back({site, s.count[k], growing});
        else
            it->count += s.count[k];
    }
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](const Site& x, const Site& y) { return x.count > y.count; });
    return grouped;
}

std::string Describe(const std::vector<Site>& grouped, std::size_t shown) {
    std::ostringstream out;
    for (std::size_t i = 0; i < grouped.size() && i < shown; ++i)
        out << "  " << grouped[i].count << " x " << grouped[i].where << "\n";
    return out.str();
}

// Whether some body lies where its fall was stopped: down, but out of the simulation.
bool AFallWasStopped() {
    for (const auto& g : engine::World::Current()->objects())
        if (const auto* r = g->GetComponent<game::RagdollController>(); r && r->isDown() && !r->isSimulated())
            return true;
    return false;
}

int LivingOf(const std::vector<engine::Handle<game::AllyController>>& allies) {
    int n = 0;
    for (const auto& h : allies)
        if (const game::AllyController* a = h.get(); a && !a->isDead()) ++n;
    return n;
}

}  // namespace

// The enemy finale of the first stage, fought by the game's own enemy manager and its spawner:
// once the first fighters on both sides have fallen and their bodies have gone down as ragdolls
// (every kept list has grown to the fight by then), no frame of the fight calls operator new:
// not its contacts and falls, paths, events, states and delayed deaths, nor its animation
// events, bursts and the score that pops at every kill. The one thing that still may is an
// effect pool growing to the height of the fight (see AnEffectPoolGrowing). An allocation
// anywhere else fails the test with every place that allocated, how often, most first.
TEST(SteadyPlay, AFinaleFoughtPastItsFirstFallsAllocatesNothingButWhatItsEffectPoolsGrow) {
    ASSERT_TRUE(alloc_count::Counting());
    BootedGame game;
    ASSERT_NO_FATAL_FAILURE(BootToIdle(game));
    GameStateManager::Ready();
    ASSERT_TRUE(game.world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Play; }, 5.0));
    game::AlliesManager* crowd = game::AlliesManager::instance.get();
    game::EnemiesManager* enemies = game::EnemiesManager::Instance.get();
    engine::Transform* container = game::AlliesManager::AgentsContainer();
    ASSERT_TRUE(crowd && enemies && enemies->endPoint && container)
        << "the first stage has no crowd, enemy manager or end point";
    auto prefab = engine::Resources::LoadPrefab("prefabs/Enemy");
    ASSERT_TRUE(prefab) << "no enemy template";

    // A few dozen a side: the crowd in lines on the road, the enemies on a grid before it.
    constexpr int kSide = 40, kAcross = 8, kLines = 4;
    constexpr float kSeat = 0.75f;
    const glm::vec3 centre = container->position();
    for (int i = 0; i < kSide; ++i)
        crowd->SpawnAlly(centre + glm::vec3(kSeat * (static_cast<float>(i % kAcross) - 3.5f), 0,
                                            kSeat * (static_cast<float>(i / kAcross) - 2.0f)));
    game.world.Step(10);
    enemies->endPoint->position(glm::vec3(0, 0, container->position().z + 10.0f));
    enemies->enemyPrefab = prefab;
    enemies->row = kLines;
    enemies->collumn = kSide / kLines;
    enemies->playerLayer = 1 << 8;
    // The player's best on this stage stands far above what this fight scores: the new-best
    // toast, once in a fresh save, stays out of the frames watched.
    if (std::shared_ptr<game::StageData> stage = game::DataManager::CurrentStage()) stage->score = 1000000;
    GameStateManager::Finishing(game::InteractType::FinishGame);

    // Warm: fighters of both sides dead, as many bodies falling as the game simulates at once,
    // and a fall already stopped to make room for a new one, so that from here each new fall
    // takes over what a stopped one leaves; the fight is still far from decided.
    const std::vector<engine::Handle<game::AllyController>> allies = game::AlliesManager::Allies();
    const int alliesAtStart = LivingOf(allies);
    ASSERT_GE(alliesAtStart, kSide);
    auto warm = [&] {
        return enemies->numOfEnemy > 0 && enemies->numOfEnemy <= kSide - 6 &&
               LivingOf(allies) <= alliesAtStart - 6 &&
               game::RagdollController::SimulatedCount() >= game::RagdollController::maxSimulated &&
               AFallWasStopped();
    };
    ASSERT_TRUE(game.world.RunUntil(warm, 30.0))
        << "the fight never got past its first falls: " << enemies->numOfEnemy << " enemies and "
        << LivingOf(allies) << " allies standing";
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Finishing);
    engine::AudioClip::WaitForDecoding();  // the launch's sounds, decoded on a worker (see above)

    void* unwinder[4];
    backtrace(unwinder, 4);  // loads the unwinder now, not inside the first watched allocation
    alloc_count::SetHook(&RememberSite);
    std::ostringstream frames;
    int allocatingFrames = 0, watched = 0;
    const int enemiesBefore = enemies->numOfEnemy, alliesBefore = LivingOf(allies);
    // Up to the last few enemies: the win that follows brings up its screens and sounds.
    for (;
         watched < 240 && GameStateManager::CurrentState() == GameState::Finishing && enemies->numOfEnemy > 3;
         ++watched) {
        sites.armed = true;
        alloc_count::Scope frame;
        game.world.Step(1);
        const std::uint64_t n = frame.count();
        sites.armed = false;
        if (n > 0 && allocatingFrames++ < 10) frames << " frame " << watched << ": " << n << ";";
    }
    alloc_count::SetHook(nullptr);
    ASSERT_LT(sites.kept, Sites::kKept) << "more allocating call sites than the hook keeps";
    std::vector<Site> fight, growing;
    std::uint64_t fightCount = 0, growingCount = 0;
    for (const Site& site : GroupedSites(sites)) {
        (site.poolGrowing ? growing : fight).push_back(site);
        (site.poolGrowing ? growingCount : fightCount) += site.count;
    }
    EXPECT_EQ(fightCount, 0u) << fightCount << " allocations in " << watched << " frames of the fight ("
                              << allocatingFrames << " frames allocated; the first ten:" << frames.str()
                              << ")\nby call site:\n"
                              << Describe(fight, 25);
    RecordProperty("effect_pool_growth",
                   std::to_string(growingCount) + " allocations:\n" + Describe(growing, 8));
    // The frames watched were the fight itself: fighters fell on both sides while it was watched.
    EXPECT_LT(enemies->numOfEnemy, enemiesBefore) << "no enemy fell in the watched frames";
    EXPECT_LT(LivingOf(allies), alliesBefore) << "no ally fell in the watched frames";
}

namespace {

// Starts a delayed call again and again, as a fighter does at every hit it takes.
class Repeater : public engine::Component {
public:
    int done = 0;
    engine::RoutineHandle pending;
    void Hit(float delay) {
        if (pending) StopRoutine(pending);
        pending = StartRoutine(Later(delay, [this] { ++done; }));
    }
    bool wantsFrameCalls() const override { return false; }

private:
    engine::Routine Later(float seconds, std::function<void()> then) {
        co_await engine::WaitForSeconds(seconds);
        then();
    }
};

}  // namespace

// Routines started, replaced and run to their end, and tweens started, killed and completed on
// a transform, round after round: their frames, states and tweens come back to be used again,
// and once a round has been through, a round allocates nothing.
TEST(SteadyPlay, RoutinesAndTweensStartedAndEndedAgainAllocateNothing) {
    ASSERT_TRUE(alloc_count::Counting());
    engine::testing::World world;
    engine::InstallTweens(world);
    std::vector<Repeater*> units;
    for (int i = 0; i < 6; ++i) units.push_back(&world.Spawn("Unit").Add<Repeater>());
    engine::Transform* label = world.Spawn("Label").transform();
    int pops = 0;
    auto round = [&] {
        // Half the units are hit twice, the second hit replacing the first call.
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i]->Hit(0.05f);
            if (i % 2 == 0) units[i]->Hit(0.1f);
        }
        engine::Tween::Kill(label);
        engine::ScaleTo(*label, 1.2f, 0.05f).OnComplete([&pops] { ++pops; });
        engine::ScaleTo(*label, 1.0f, 0.2f).SetDelay(0.5f);
        world.Step(3);
        engine::Tween::Kill(label, true);  // the first has completed by now, the second jumps to its end
        world.Step(6);
    };
    for (int i = 0; i < 3; ++i) round();  // warm-up: the kept blocks and lists reach their size
    const int doneBefore = units[0]->done + units[1]->done, popsBefore = pops;
    alloc_count::Scope scope;
    for (int i = 0; i < 20; ++i) round();
    const auto allocations = scope.count();
    EXPECT_EQ(allocations, 0u) << allocations << " allocations in 20 rounds of routines and tweens";
    // Every round each unit's last call ran once (a replaced one never runs), every pop ended.
    EXPECT_EQ(units[0]->done + units[1]->done - doneBefore, 40);
    EXPECT_EQ(pops - popsBefore, 20);
    EXPECT_EQ(label->localScale(), glm::vec3(1.0f));
}
