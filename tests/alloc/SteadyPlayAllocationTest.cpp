// Steady play allocates nothing: the game booted as the executable boots it, the first stage
// played with a crowd running over it, and after a warm-up not one frame calls operator new.
// A frame that does fails the test with how many allocations it made and where the first of
// them came from.
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/input/Screen.h"
#include "engine/input/SyntheticInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ITriggerHandler.h"
#include "engine/physics/InstallPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/UiGeometry.h"
#include "engine/ui/DrawItem.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/state/GameStateManager.h"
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

TEST(SteadyPlay, ACrowdRunningTheFirstStageAllocatesNothingFrameByFrame) {
    ASSERT_TRUE(alloc_count::Counting());
    BootedGame game;
    std::string error;
    ASSERT_TRUE(app::Boot(game.world, app::BootOptions{true, true}, &error)) << error;
    ASSERT_TRUE(
        game.world.RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 20.0));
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
