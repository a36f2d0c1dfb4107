/*
 * Builds the navigation mesh of each catalog stage and brings the stored files up to date, or with
 * --check only compares them. BakeStages loads the scenes one after another into a single world
 * and returns the bytes each file should hold, without writing anything. Run reads the arguments,
 * asks for the stage list, and compares each result with the file on disk. A stage that fails
 * carries its error in its result, so the others are still handled.
 */
#include "tools/navbake/NavBake.h"

#include <algorithm>
#include <ostream>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content_types/EngineContentTypes.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameContentTypes.h"
#include "game/gameplay/level/LevelTypes.h"

namespace navbake {

namespace fs = std::filesystem;

namespace {

// Stored meshes are passed over while it runs: a bake is always built from the ground.
struct FreshBuilds {
    // The flag is static and shared by the whole process, so its old value is saved before it is
    // cleared. The destructor puts it back on every way out, an exception included.
    FreshBuilds() : before(engine::NavMeshBuilder::useStoredMeshes) {
        engine::NavMeshBuilder::useStoredMeshes = false;
    }
    ~FreshBuilds() { engine::NavMeshBuilder::useStoredMeshes = before; }
    bool before;
};

}  // namespace

// Returns one entry per stage, in the order given. The content types are registered before the
// first scene loads, because the loader has to know them by then.
std::vector<Baked> BakeStages(const fs::path& contentDir, const std::vector<stagecheck::StageFile>& stages) {
    // Declared ahead of the world so that it is destroyed after it, which keeps stored meshes
    // switched off for the world's whole life.
    FreshBuilds fresh;
    engine::RegisterEngineContentTypes();
    game::RegisterGameContentTypes();
    game::RegisterLevelTypes();
    engine::World world;
    engine::InstallContent(world, contentDir);
    engine::InstallTweens(world);
    std::vector<Baked> out;
    for (const stagecheck::StageFile& stage : stages) {
        Baked b;
        b.id = stage.id;
        b.file = stage.file.parent_path() / (stage.id + ".navmesh");
        engine::ScopedLogCapture log;
        // Single mode replaces the scene of the stage before, so the one world can serve for all
        // of them.
        if (!engine::SceneManager::LoadScene(stage.id, engine::LoadSceneMode::Single)) {
            b.error = "the scene does not load";
        } else {
            world.Step(1.0f / 60.0f);  // wakes and starts everything, as the stage's first frame does
            auto mesh = engine::NavMesh::current();
            if (mesh) {
                b.bytes = engine::NavMeshBuilder::Bake(*mesh);
                b.inputHash = mesh->inputHash();
            } else
                b.error = "it has no navigation mesh";
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Arguments are handled from left to right and the first decisive one wins: "--bogus --help" ends
// with the error, not the help text.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    fs::path contentDir = engine::Paths::ContentDir();
    bool check = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            out << "usage: navbake [--check] [--content DIR]\n"
                   "Builds each catalog stage's navigation mesh and writes it beside the stage's scene\n"
                   "(scenes/<id>.navmesh). --check writes nothing and fails when a file is missing or "
                   "stale.\n";
            return 0;
        }
        if (a == "--check") {
            check = true;
        } else if (a == "--content" && i + 1 < args.size()) {
            // Takes the next argument as the folder whatever it looks like. A --content in last
            // place fails the bounds test and lands in the error branch below.
            contentDir = args[++i];
        } else {
            err << "navbake: " << (a == "--content" ? "--content needs a folder" : "unknown argument " + a)
                << " (try --help)\n";
            return 2;
        }
    }
    // Turns console logging off for the rest of Run so that only the tool's own lines appear, and
    // on again at every return.
    struct Quiet {
        Quiet() { engine::Log::ConsoleEnabled(false); }
        ~Quiet() { engine::Log::ConsoleEnabled(true); }
    } quiet;
    std::vector<std::string> problems;
    const auto stages = stagecheck::CatalogStages(contentDir, problems);
    if (stages.empty()) {
        for (const auto& p : problems) err << "navbake: " << p << "\n";
        return 2;
    }
    int bad = 0, written = 0;
    // All stages are baked before the first file is compared or written.
    for (const Baked& b : BakeStages(contentDir, stages)) {
        if (!b.error.empty()) {
            err << "navbake: " << b.id << ": " << b.error << "\n";
            ++bad;
            continue;
        }
        auto have = engine::ReadWholeFile(b.file);
        // The sizes are compared first because std::equal reads as many bytes from the file as the
        // bake has. The cast matters where char is signed: a stored 0xFF would be -1 there and not
        // match 255.
        const bool same =
            have && have->size() == b.bytes.size() &&
            std::equal(b.bytes.begin(), b.bytes.end(), have->begin(),
                       [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); });
        // An unchanged file is left untouched and not counted as written.
        if (same) continue;
        if (check) {
            err << "navbake: " << b.file.string() << " is " << (have ? "stale" : "missing")
                << ": run navbake to bake it again\n";
            ++bad;
            continue;
        }
        std::string why;
        const std::string_view bytes(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size());
        if (!engine::WriteFileAtomic(b.file, bytes, &why)) {
            err << "navbake: " << b.file.string() << ": " << why << "\n";
            ++bad;
            continue;
        }
        ++written;
    }
    out << stages.size() << " stages, " << (check ? "checked" : std::to_string(written) + " bakes written")
        << (bad ? ", " + std::to_string(bad) + " problems" : std::string()) << "\n";
    return bad ? 1 : 0;
}

}  // namespace navbake
