/*
 * Loads stage scenes one after another into a single engine world and collects a line of text for
 * each thing that would keep a crowd from walking to the end. Run parses the command line and
 * takes its stages from the files given or, without any, from CatalogStages. CheckStages then
 * hands them to one Checker, which loads each scene, steps the world once so that the navmesh
 * exists, and passes the scene to Problems. Problems first checks that the needed objects are
 * there and wired up, then measures the road on the navmesh. An empty list of lines means the
 * stage passes.
 */
#include "tools/stagecheck/StageCheck.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/data/DataAssets.h"
#include "game/data/StagesAsset.h"
#include "game/gameplay/bosses/BossesManager.h"
#include "game/gameplay/crowd/AlliesManager.h"
#include "game/gameplay/enemies/EnemiesManager.h"
#include "game/gameplay/level/InteractFinish.h"
#include "game/gameplay/level/InteractWeapon.h"
#include "game/gameplay/level/LevelTypes.h"
#include "game/gameplay/level/TriggerComplete.h"

namespace stagecheck {

namespace fs = std::filesystem;

namespace {

constexpr float kOnMesh = 1.0f;         // how far off the mesh a start or an end may stand
constexpr float kRoadStep = 2.0f;       // metres between the road's samples
constexpr float kRoadTolerance = 0.5f;  // a sample must find ground this close beside it

// One decimal is enough to find a spot in a scene: 12.34 becomes "12.3". snprintf cuts off a
// number too long for the buffer.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Walks down from each root object in turn. The pointers are borrowed from the scene, so the list
// is for use only while that scene stays loaded.
template <class T>
std::vector<T*> All(engine::Scene& scene) {
    std::vector<T*> out;
    for (engine::GameObject* root : scene.GetRootGameObjects())
        for (T* c : root->template GetComponentsInChildren<T>(true)) out.push_back(c);
    return out;
}

// A zone the crowd walks into: a trigger collider on an object that is active in the stage.
bool IsLiveTrigger(const engine::Component* c) {
    if (!c->gameObject()->activeInHierarchy()) return false;
    const auto* col = c->GetComponent<engine::Collider>();
    return col && col->isTrigger;
}

// True when the navmesh has a point within `within` of p. `found` receives that point, and is left
// untouched on failure, so callers must test the result before reading it.
bool OnMesh(const glm::vec3& p, float within, glm::vec3* found = nullptr) {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(p, hit, within)) return false;
    if (found) *found = hit.position;
    return true;
}

// The problems of the stage loaded in `scene`, without the file's name.
std::vector<std::string> Problems(engine::Scene& scene) {
    std::vector<std::string> out;
    const auto crowds = All<game::AlliesManager>(scene);
    const auto oppositions = All<game::EnemiesManager>(scene);
    const auto arches = All<game::TriggerComplete>(scene);
    const auto lines = All<game::InteractFinish>(scene);
    // A boss road ends where the crowd takes the finishing weapon: the fight starts there.
    std::vector<const game::InteractWeapon*> blades;
    // Without a BossesManager the list stays empty, so a Glass or Glasses weapon on an ordinary
    // road does not count as an end.
    if (!All<game::BossesManager>(scene).empty())
        for (const auto* w : All<game::InteractWeapon>(scene))
            if (w->weapon == game::InteractType::Glass || w->weapon == game::InteractType::Glasses)
                blades.push_back(w);

    // Null unless there is exactly one. With none or several, the count is reported below and the
    // checks that need the crowd are skipped, since it would be unclear which one to measure from.
    const game::AlliesManager* crowd = crowds.size() == 1 ? crowds.front() : nullptr;
    if (crowds.empty()) out.push_back("no crowd: nothing carries an AlliesManager");
    if (crowds.size() > 1)
        out.push_back(std::to_string(crowds.size()) + " crowds: one AlliesManager is the rule");
    if (crowd && (!crowd->allyPrefab || !crowd->agentPointPrefab))
        out.push_back("the crowd has no " +
                      std::string(!crowd->allyPrefab ? "allyPrefab" : "agentPointPrefab"));

    const game::EnemiesManager* opposition = oppositions.size() == 1 ? oppositions.front() : nullptr;
    if (oppositions.empty()) out.push_back("no enemies manager: nothing carries an EnemiesManager");
    if (oppositions.size() > 1)
        out.push_back(std::to_string(oppositions.size()) +
                      " enemies managers: one EnemiesManager is the rule");
    // Stays null when there is no single manager, and the reach test for the end point is then
    // left out.
    const engine::Transform* endPoint = opposition ? opposition->endPoint.get() : nullptr;
    if (opposition && !endPoint)
        out.push_back("the enemies manager has no endPoint: the road has no end to walk to");

    // The ends a crowd can really run into; an object that only marks the place does not count.
    std::vector<const engine::Component*> ends;
    for (const auto* c : arches) {
        if (IsLiveTrigger(c))
            ends.push_back(c);
        else
            out.push_back("the completion zone '" + c->gameObject()->name() +
                          "' has no live trigger collider");
    }
    for (const auto* c : lines) {
        if (IsLiveTrigger(c))
            ends.push_back(c);
        else
            out.push_back("the finish line '" + c->gameObject()->name() + "' has no live trigger collider");
    }
    for (const auto* c : blades) {
        if (IsLiveTrigger(c))
            ends.push_back(c);
        else
            out.push_back("the finishing weapon '" + c->gameObject()->name() +
                          "' has no live trigger collider");
    }
    // Tests what exists, not what is live: a stage whose only completion zone has no trigger has
    // already been told so above and does not get this message as well.
    if (arches.empty() && lines.empty() && blades.empty())
        out.push_back(
            "no end: neither a completion zone (TriggerComplete), a finish line (InteractFinish) nor a "
            "boss fight's finishing weapon");
    // The grid of enemies belongs to the finish line, so stages that end in another way are not
    // asked for one. 4 rows by 0 columns give 0 and are refused.
    if (!lines.empty() && opposition) {
        if (opposition->row * opposition->collumn <= 0)
            out.push_back("the finale has no grid: row x collumn is " +
                          std::to_string(opposition->row * opposition->collumn));
        if (!opposition->enemyPrefab) out.push_back("the finale has no enemyPrefab to let out");
        if (!opposition->spawnPoint)
            out.push_back("the finale has no spawnPoint for its grid to come out of");
    }
    // Everything below is measured from the crowd's position, so without a single crowd the
    // findings so far are all that can be said.
    if (!crowd) return out;

    const engine::Transform* container = crowd->agentsContainer.get();
    // The container, when set, decides where the crowd starts; the manager's own transform is the
    // fallback.
    const glm::vec3 start = (container ? container : crowd->transform())->position();
    // Every query below would fail without a mesh, so one message replaces a whole series of them.
    if (!engine::NavMesh::current()) {
        out.push_back("no navmesh: nothing walkable (NavWalkable) under the road");
        return out;
    }
    glm::vec3 startOnMesh;
    if (!OnMesh(start, kOnMesh, &startOnMesh)) {
        out.push_back("the crowd at (" + Num(start.x) + ", " + Num(start.z) + ") stands off the navmesh");
        return out;
    }
    // The farthest z among the goals that lie ahead on the mesh; it limits the road sampling
    // below. It begins at the start, so with no such goal only the first row is sampled.
    float endZ = start.z;
    // Tests one goal: ahead of the crowd, on the mesh, and joined to the start by a path. The
    // first two failures return early and leave endZ alone.
    auto reach = [&](const glm::vec3& p, const std::string& what) {
        // The road runs towards greater z, and a goal must lie more than one sampling step ahead:
        // from z 0, a goal at 2.0 is refused and one at 2.1 goes on.
        if (p.z <= start.z + kRoadStep) {
            out.push_back(what + " at z " + Num(p.z) + " is not ahead of the crowd at z " + Num(start.z));
            return;
        }
        glm::vec3 target;
        if (!OnMesh(p, kOnMesh, &target)) {
            out.push_back(what + " at (" + Num(p.x) + ", " + Num(p.z) + ") is off the navmesh");
            return;
        }
        engine::NavMeshPath path;
        // The call can succeed with a path that is not complete, so the status has to be tested
        // too.
        if (!engine::NavMesh::CalculatePath(startOnMesh, target, path) ||
            path.status() != engine::NavMeshPathStatus::PathComplete)
            out.push_back("no path on the navmesh from the crowd to " + what + " at z " + Num(p.z));
        // Reached even when no path was found, so the sampling below still covers the road up to
        // this goal and can name the place where the mesh is missing.
        endZ = std::max(endZ, p.z);
    };
    if (endPoint) reach(endPoint->position(), "the end point");
    // `ends` holds just three kinds of component, so whatever fails both casts is a finish line.
    for (const auto* end : ends)
        reach(end->transform()->position(),
              (dynamic_cast<const game::TriggerComplete*>(end)  ? "the completion zone '"
               : dynamic_cast<const game::InteractWeapon*>(end) ? "the finishing weapon '"
                                                                : "the finish line '") +
                  end->gameObject()->name() + "'");

    // The whole width the crowd is steered over, every few metres from the start to the end.
    const float xs[] = {crowd->minDragX, 0.0f, crowd->maxDragX};
    // Samples the left limit, the middle and the right limit at each step. From z 0 to an end at 5
    // the rows are 0, 2 and 4, so the last row can fall short of the end by less than one step.
    for (float z = start.z; z <= endZ; z += kRoadStep) {
        for (float x : xs) {
            glm::vec3 found;
            const glm::vec3 p(x, start.y, z);
            glm::vec3 d;
            // Searches 1.0 around the sample, wider than the tolerance, to leave room for a
            // difference in height; only the sideways distance is then judged. For a sample at (3,
            // 0, 10), ground at (2.6, 0.3, 10) is 0.4 away and passes, while ground at (2.4, 0.3,
            // 10) is 0.6 away and fails.
            if (OnMesh(p, kRoadTolerance + 0.5f, &found)) {
                d = found - p;
                d.y = 0.0f;
            }
            // Keep the mesh test on the left: `d` is given a value only when the sample found
            // ground, and the short circuit stops it from being read otherwise.
            if (!OnMesh(p, kRoadTolerance + 0.5f) || glm::length(d) > kRoadTolerance) {
                out.push_back("the navmesh does not cover the road at (" + Num(x) + ", " + Num(z) +
                              ") between the crowd and the end");
                // Stops at the first hole, since a long gap would otherwise give a line for each
                // sample in it.
                return out;
            }
        }
    }
    return out;
}

// Stage scenes are read from the files the checker was given, prefabs from the content folder.
struct Checker {
    explicit Checker(const fs::path& contentDir) {
        engine::RegisterEngineContentTypes();
        game::RegisterGameContentTypes();
        game::RegisterLevelTypes();
        engine::InstallContent(world, contentDir);
        engine::InstallTweens(world);
        // The first callback builds a scene from the file noted under its name, the second tells
        // whether a name is known. Both hold `this`, so the Checker must stay at its address and
        // alive while scenes are loaded.
        engine::SceneManager::SetBuilder(
            [this](const std::string& name, engine::Scene& scene, std::string& error) {
                auto it = files.find(name);
                if (it == files.end()) {
                    error = "no scene file for " + name;
                    return false;
                }
                return engine::LoadSceneJson(it->second, scene, error);
            },
            [this](const std::string& name) { return files.count(name) > 0; });
    }

    std::vector<std::string> Check(const StageFile& stage) {
        const std::string where = stage.file.string() + ": ";
        std::vector<std::string> out;
        std::error_code ec;
        if (!fs::is_regular_file(stage.file, ec)) return {where + "no such scene file for stage " + stage.id};
        // Must be set before LoadScene, whose builder looks the id up here. Two files with the
        // same stem each get their own turn, because the entry is overwritten just before each
        // load.
        files[stage.id] = stage.file;
        // Opened before the load so that it catches the loader's errors as well as those of the
        // first step.
        engine::ScopedLogCapture log;
        engine::Scene* scene = engine::SceneManager::LoadScene(stage.id, engine::LoadSceneMode::Single);
        if (!scene) {
            // The loader's own message names the object and the field, e.g. a missing prefab.
            std::string why;
            for (const auto& line : log->lines())
                if (line.level == engine::LogLevel::Error) why += (why.empty() ? "" : "; ") + line.text;
            return {where + "does not load: " + (why.empty() ? "the loader refused it" : why)};
        }
        world.Step(1.0f / 60.0f);  // wakes and starts everything, and builds the navmesh
        for (const std::string& p : Problems(*scene)) out.push_back(where + p);
        // An error logged while loading or starting refuses the stage even when Problems finds
        // nothing.
        for (const auto& line : log->lines())
            if (line.level == engine::LogLevel::Error) out.push_back(where + "logs an error: " + line.text);
        return out;
    }

    engine::World world;
    // Scene file by stage id, filled in by Check.
    std::map<std::string, fs::path> files;
};

}  // namespace

// Bad entries are reported and skipped, so the caller can still check the remaining stages; an
// empty result means the catalog gave nothing to check.
std::vector<StageFile> CatalogStages(const fs::path& contentDir, std::vector<std::string>& problems) {
    const fs::path catalogFile = contentDir / game::StagesAsset::kPath;
    std::string error;
    game::DataAssets::Register();
    // The load below takes a path relative to this root, so the root has to be set first.
    // catalogFile only serves the messages.
    engine::Resources::SetRoot(contentDir);
    auto catalog = engine::Resources::Load<game::StagesAsset>(game::StagesAsset::kPath, &error);
    if (!catalog) {
        problems.push_back(catalogFile.string() + ": " + (error.empty() ? "cannot be read" : error));
        return {};
    }
    std::vector<StageFile> out;
    for (const auto& stage : catalog->list) {
        if (!stage) continue;
        const std::string id = stage->id.value_or("");
        if (id.empty()) {
            problems.push_back(catalogFile.string() + ": stage " + std::to_string(stage->index) +
                               " has no id");
            continue;
        }
        // Whether this file exists is not tested here; Check reports a missing one.
        out.push_back({id, contentDir / "scenes" / (id + ".json")});
    }
    // These entries are paths relative to the content folder, extension included, unlike the ids
    // above. A missing one adds a problem but removes no stage from the result.
    for (const std::string& scene : catalog->allSceneStages) {
        std::error_code ec;
        if (!fs::is_regular_file(contentDir / scene, ec))
            problems.push_back(catalogFile.string() + ": allSceneStages names " + scene +
                               ", which does not exist");
    }
    if (out.empty()) problems.push_back(catalogFile.string() + ": no stages");
    return out;
}

// One Checker serves all the stages, so the content types and the world are set up once, and the
// lines keep the order of the stages.
std::vector<std::string> CheckStages(const fs::path& contentDir, const std::vector<StageFile>& stages) {
    Checker checker(contentDir);
    std::vector<std::string> out;
    for (const StageFile& s : stages)
        for (std::string& p : checker.Check(s)) out.push_back(std::move(p));
    return out;
}

// Options and files may come in any order, since nothing is loaded until the whole command line is
// read. Problem lines go to `err`, the summary and the help text to `out`.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    fs::path contentDir = engine::Paths::ContentDir();
    std::vector<StageFile> stages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            out << "usage: stagecheck [--content DIR] [SCENE.json ...]\n"
                   "Loads each stage of the catalog (or the scene files given) and refuses one a player\n"
                   "could not finish. Exit code 0: every stage passes; 1: a stage is refused; 2: the\n"
                   "command line or the catalog cannot be used.\n";
            return 0;
        }
        if (a == "--content") {
            if (i + 1 >= args.size()) {
                err << "stagecheck: --content needs a folder\n";
                return 2;
            }
            contentDir = args[++i];
            continue;
        }
        if (a.starts_with("-")) {
            err << "stagecheck: unknown option " << a << " (try --help)\n";
            return 2;
        }
        // The file's stem serves as the stage id: levels/stage_3.json becomes stage_3.
        stages.push_back({fs::path(a).stem().string(), fs::path(a)});
    }
    std::error_code ec;
    if (!fs::is_directory(contentDir / "prefabs", ec)) {
        err << "stagecheck: " << contentDir.string() << " is not a content folder (no prefabs/)\n";
        return 2;
    }
    // What goes wrong is reported once, in the checker's own lines, not echoed by the log.
    struct Quiet {
        Quiet() { engine::Log::ConsoleEnabled(false); }
        // Runs on every way out from here on, the early return for an unusable catalog included,
        // so the console log is switched back on.
        ~Quiet() { engine::Log::ConsoleEnabled(true); }
    } quiet;
    std::vector<std::string> problems;
    if (stages.empty()) {
        stages = CatalogStages(contentDir, problems);
        // Only a catalog that yields no stage at all ends with 2. If some stages remain, its
        // problems are kept, listed before theirs, and lead to exit code 1.
        if (stages.empty()) {
            for (const auto& p : problems) err << "stagecheck: " << p << "\n";
            return 2;
        }
    }
    for (std::string& p : CheckStages(contentDir, stages)) problems.push_back(std::move(p));
    for (const auto& p : problems) err << "stagecheck: " << p << "\n";
    // Counts lines, not refused stages: one stage with three faults prints "1 stages checked, 3
    // problems".
    out << stages.size() << " stages checked, "
        << (problems.empty() ? "all playable" : std::to_string(problems.size()) + " problems") << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace stagecheck
