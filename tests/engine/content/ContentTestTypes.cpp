/*
 * Registers the types the content tests load and records what happens to them. Each macro ties the
 * names used in JSON to members, and reading, writing and cloning work from that list. Probe's
 * life-cycle methods append to the shared Journal, which tests clear and then count to see which
 * objects woke.
 */
#include "ContentTestTypes.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace contenttest {

int Journal::Count(const std::string& line) {
    // Counts whole lines that match exactly, so asking for "Awake O1" does not count "Awake O10".
    return static_cast<int>(std::count(lines().begin(), lines().end(), line));
}

void Probe::Awake() {
    ++awakes;
    // Taken at the moment of waking, since a later look could not tell whether the references and
    // the position were in place before Awake ran.
    sawTargetAtAwake = static_cast<bool>(target);
    sawBuddyAtAwake = static_cast<bool>(buddy);
    positionAtAwake = transform()->position();
    Journal::lines().push_back("Awake " + name());
}
void Probe::OnEnable() { Journal::lines().push_back("OnEnable " + name()); }
void Probe::Start() { Journal::lines().push_back("Start " + name()); }

Fragile::Fragile() {
    // The flag is static, so a test can set it before the object exists.
    if (explode) throw std::runtime_error("fragile on purpose");
}

// The list gives names only; the values come from the enum, so Sleepy is 7.
THRONG_ENUM(Mood, Calm, Angry, Sleepy);
THRONG_STRUCT(Stats, field("hp", &Stats::hp), field("speed", &Stats::speed));
THRONG_STRUCT(Wave, field("count", &Wave::count), field("delay", &Wave::delay), field("spawn", &Wave::spawn));
THRONG_ASSET(GameConfig, field("goldPerCoin", &GameConfig::goldPerCoin),
             field("musicVolume", &GameConfig::musicVolume), field("stageIds", &GameConfig::stageIds),
             field("allyPrefab", &GameConfig::allyPrefab), field("mood", &GameConfig::mood));

// awakes and the members set in Awake are left out of the list, so content cannot set them and a
// clone does not copy them.
THRONG_COMPONENT(Probe, field("f", &Probe::f), field("d", &Probe::d), field("i", &Probe::i),
                 field("small", &Probe::small), field("u", &Probe::u), field("b", &Probe::b),
                 field("s", &Probe::s), field("mood", &Probe::mood), field("v2", &Probe::v2),
                 field("v3", &Probe::v3), field("colour", &Probe::colour), field("cell", &Probe::cell),
                 field("q", &Probe::q), field("floats", &Probe::floats), field("names", &Probe::names),
                 field("moods", &Probe::moods), field("flags", &Probe::flags),
                 field("points", &Probe::points), field("stats", &Probe::stats),
                 field("waves", &Probe::waves), field("target", &Probe::target),
                 field("buddy", &Probe::buddy), field("anchor", &Probe::anchor),
                 field("anyComponent", &Probe::anyComponent), field("raw", &Probe::raw),
                 field("group", &Probe::group), field("prefab", &Probe::prefab),
                 field("prefabs", &Probe::prefabs), field("config", &Probe::config),
                 field("configShared", &Probe::configShared)
#if THRONG_TEST_CURVES
                     ,
                 field("curve", &Probe::curve)
#endif
);
// The JSON name is "label" while the member is the private label_, reached through the friend line
// in the class.
THRONG_COMPONENT(Marker, field("id", &Marker::id), field("label", &Marker::label_));
THRONG_COMPONENT(Unit, field("hp", &Unit::hp), field("armour", &Unit::armour));
// base<Unit>() puts Unit's hp and armour ahead of rank.
THRONG_COMPONENT(Soldier, base<Unit>(), field("rank", &Soldier::rank));
THRONG_COMPONENT(Shape, field("scale", &Shape::scale));
THRONG_COMPONENT(Fragile, field("n", &Fragile::n));

void RegisterContentTestTypes() {
    // What a library's registration function looks like; the static registrations above have
    // already run in this program, so these calls must be harmless repeats.
    THRONG_USE(Mood);
    THRONG_USE(Stats);
    THRONG_USE(Wave);
    THRONG_USE(GameConfig);
    THRONG_USE(Probe);
    THRONG_USE(Marker);
    THRONG_USE(Unit);
    THRONG_USE(Soldier);
    THRONG_USE(Shape);
    THRONG_USE(Fragile);
}

}  // namespace contenttest
