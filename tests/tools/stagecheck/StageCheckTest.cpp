// The stage checker over the real catalog, and over small stages each broken one way: every
// refusal names the stage's file and what a player would run into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "tests/support/ScratchForThisTest.h"
#include "tools/stagecheck/StageCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Reads and parses the fixture again on each call, so every case breaks its own copy and no damage
// carries over to the next. Comments are allowed in the fixture. Bad JSON throws, and so does a
// missing file, because the empty text it leaves does not parse.
Json Playable() {
    std::ifstream in(fs::path(THRONG_FIXTURES_DIR) / "stages" / "Playable.json");
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
}

// Searches the top-level objects only and returns the first match, as a reference into the stage
// itself so that edits land there. The reference must not be used after something is pushed to or
// erased from "objects", since the array may move its elements. A missing name throws, so a
// renamed fixture object cannot leave a case testing an unbroken stage.
Json& Root(Json& stage, const std::string& name) {
    for (Json& o : stage["objects"])
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("the fixture has no " + name);
}

void Drop(Json& stage, const std::string& name) {
    Json& objects = stage["objects"];
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->value("name", "") == name) {
            // Erasing invalidates the iterator, so the loop is left at once; a second object of
            // the same name would stay.
            objects.erase(it);
            return;
        }
    throw std::runtime_error("the fixture has no " + name);
}

// The exit codes expected below are 0 when all stages pass, 1 when a stage is refused and 2 when
// the command line cannot be used.
struct Outcome {
    int code;
    std::string out, err;
};

// Runs the checker inside the test process with both streams captured. The arguments start at the
// first option or file, without a program name.
Outcome Check(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = stagecheck::Run(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(StageCheck, EveryStageOfTheCatalogIsPlayable) {
    const Outcome r = Check({});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The count is part of the expected text, so a stage added to or taken from the catalog
    // changes this line too.
    EXPECT_NE(r.out.find("40 stages checked, all playable"), std::string::npos) << r.out;
}

// The baseline for the table below: each broken case differs from this passing stage only by its
// own edit.
TEST(StageCheck, TheSmallestFinishableStagePasses) {
    const Outcome r = Check({(fs::path(THRONG_FIXTURES_DIR) / "stages" / "Playable.json").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(StageCheck, RefusesAStageAPlayerCouldNotFinishNamingItsFileAndTheFault) {
    // The file name also labels the trace. The problem is matched as a substring, so it may be
    // just the telling part of the message, as "2 crowds" is.
    struct Case {
        const char* file;
        std::function<void(Json&)> breakIt;
        const char* problem;
    };
    const Case cases[] = {
        {"NoCrowd", [](Json& s) { Drop(s, "Crowd"); }, "no crowd: nothing carries an AlliesManager"},
        {"TwoCrowds",
         [](Json& s) {
             // A copy, not a reference: renaming through a reference would change the first crowd
             // instead of making a second.
             Json twin = Root(s, "Crowd");
             twin["name"] = "Crowd2";
             // These paths start with the root's name, so the twin's must be rewritten or they
             // would still point into the first crowd.
             twin["components"][0]["fields"]["agentsContainer"] = "Crowd2/AgentsContainer";
             twin["components"][0]["fields"]["alliesContainer"] = "Crowd2/AlliesContainer";
             s["objects"].push_back(twin);
         },
         "2 crowds"},
        {"CrowdWithoutAllies",
         [](Json& s) { Root(s, "Crowd")["components"][0]["fields"].erase("allyPrefab"); },
         "the crowd has no allyPrefab"},
        {"NoEnemiesManager", [](Json& s) { Drop(s, "Enemies"); }, "no enemies manager"},
        {"NoEndPoint", [](Json& s) { Root(s, "Enemies")["components"][0]["fields"].erase("endPoint"); },
         "the enemies manager has no endPoint"},
        // Objects that only mark where the road starts and ends, as placeholder stages had.
        {"MarkersOnly",
         [](Json& s) {
             // The old object goes first, so that the bare one, with a name and a position but no
             // components, is the only "Complete".
             Drop(s, "Complete");
             s["objects"].push_back({{"name", "Complete"}, {"transform", {{"position", {0, 0, 50}}}}});
         },
         "no end: neither a completion zone (TriggerComplete), a finish line (InteractFinish) nor a boss "
         "fight's "
         "finishing weapon"},
        {"ArchWithoutTrigger",
         [](Json& s) {
             Drop(s, "Complete");
             s["objects"].push_back({{"name", "Complete"},
                                     {"transform", {{"position", {0, 0, 50}}}},
                                     {"components", {{{"type", "TriggerComplete"}}}}});
         },
         "the completion zone 'Complete' has no live trigger collider"},
        {"HiddenArch", [](Json& s) { Root(s, "Complete")["active"] = false; },
         "the completion zone 'Complete' has no live trigger collider"},
        {"ArchBehindTheCrowd",
         [](Json& s) {
             Root(s, "Complete")["transform"]["position"] = {0, 0, -5};
         },
         "the completion zone 'Complete' at z -5.0 is not ahead of the crowd"},
        {"EndOffTheRoad",
         [](Json& s) {
             // The end point is reached by index, so it has to stay the first child of "Enemies"
             // in the fixture. The message gives x and z, leaving out the height.
             Root(s, "Enemies")["children"][0]["transform"]["position"] = {0, 0, 80};
         },
         "the end point at (0.0, 80.0) is off the navmesh"},
        {"NoWalkableGround", [](Json& s) { Root(s, "Road")["components"] = Json::array(); },
         "no navmesh: nothing walkable (NavWalkable) under the road"},
        // The road in two pieces with a ditch between: the end cannot be walked to.
        {"GapInTheRoad",
         [](Json& s) {
             Json& road = Root(s, "Road");
             road["transform"]["position"] = {0, -0.25, 10};
             road["transform"]["scale"] = {12, 0.5, 40};
             // Copied before the push, after which the road reference may dangle. The near piece
             // is 40 long around z 10 and ends at 30; the far one is 20 long around z 50 and
             // starts at 40, which leaves a ditch of 10.
             Json far = road;
             far["name"] = "RoadFar";
             far["transform"]["position"] = {0, -0.25, 50};
             far["transform"]["scale"] = {12, 0.5, 20};
             s["objects"].push_back(far);
         },
         "no path on the navmesh from the crowd to the end point"},
        // Walkable only down the middle, while the crowd is steered four metres to either side.
        {"NarrowRoad",
         [](Json& s) {
             // A width of 3 reaches from x -1.5 to 1.5, so the point at x -4 has no ground under
             // it.
             Root(s, "Road")["transform"]["scale"] = {3, 0.5, 70};
         },
         "the navmesh does not cover the road at (-4.0, 0.0)"},
        {"MissingPrefab", [](Json& s) { Root(s, "Complete")["prefab"] = "prefabs/NoSuchArch.json"; },
         "does not load: "},
        {"FinaleWithoutSpaceship",
         [](Json& s) {
             Drop(s, "Complete");
             s["objects"].push_back({{"prefab", "prefabs/FinishZone.json"},
                                     {"name", "Finish"},
                                     {"transform", {{"position", {0, 0, 44}}}}});
         },
         "the finale has no spawnPoint"},
        {"FinaleWithoutGrid",
         [](Json& s) {
             Drop(s, "Complete");
             s["objects"].push_back({{"prefab", "prefabs/FinishZone.json"},
                                     {"name", "Finish"},
                                     {"transform", {{"position", {0, 0, 44}}}}});
             // Looked up only after the drop and the push, which could have invalidated an earlier
             // reference.
             Json& fields = Root(s, "Enemies")["components"][0]["fields"];
             // One zero factor is enough to make the product 0, whatever the other holds.
             fields["row"] = 0;
             // Filled in so that this stage does not repeat the fault of the case above and the
             // grid is what remains wrong.
             fields["spawnPoint"] = "Enemies/EndPoint";
         },
         "the finale has no grid: row x collumn is 0"},
    };
    const auto scratch = engine::testing::ScratchForThisTest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Json stage = Playable();
        c.breakIt(stage);
        const fs::path file = scratch.path() / (std::string(c.file) + ".json");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the checker opens it.
        std::ofstream(file) << stage.dump(1);
        const Outcome r = Check({file.string()});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.err.find("stagecheck: " + file.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    }
}

// A missing prefab is named by the loader's own message: the file, the object and what it asked for.
TEST(StageCheck, AMissingPrefabIsNamed) {
    Json stage = Playable();
    Root(stage, "Complete")["prefab"] = "prefabs/NoSuchArch.json";
    const auto scratch = engine::testing::ScratchForThisTest();
    const fs::path file = scratch.path() / "Arch.json";
    std::ofstream(file) << stage.dump(1);
    const Outcome r = Check({file.string()});
    EXPECT_EQ(r.code, 1);
    // The table's case only looks for "does not load: "; this one requires the prefab's name in
    // the message.
    EXPECT_NE(r.err.find("NoSuchArch"), std::string::npos) << r.err;
}

// A catalog that lists a stage whose scene is not there: the catalog and the stage are named.
TEST(StageCheck, ACatalogStageWithoutItsSceneIsRefused) {
    const auto scratch = engine::testing::ScratchForThisTest();
    const fs::path content = scratch.path() / "content";
    fs::create_directories(content / "data");
    fs::create_directories(content / "scenes");
    // Links to the real folders let the fixture's prefabs resolve, while data and scenes belong to
    // this test alone.
    for (const char* shared : {"prefabs", "anim", "builtin"})
        fs::create_directory_symlink(fs::path(THRONG_CONTENT_DIR) / shared, content / shared);
    fs::copy_file(fs::path(THRONG_FIXTURES_DIR) / "stages" / "Playable.json",
                  content / "scenes" / "Road1.json");
    // Road2 stands in both lists without a scene file, and each list brings its own message below.
    std::ofstream(content / "data" / "StagesAsset.json") << R"({"type": "StagesAsset", "fields": {
        "allSceneStages": ["scenes/Road1.json", "scenes/Road2.json"],
        "list": [{"name": "Road 1", "id": "Road1", "index": 0}, {"name": "Road 2", "id": "Road2", "index": 1}]}})";
    const Outcome r = Check({"--content", content.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("allSceneStages names scenes/Road2.json, which does not exist"), std::string::npos)
        << r.err;
    EXPECT_NE(
        r.err.find((content / "scenes" / "Road2.json").string() + ": no such scene file for stage Road2"),
        std::string::npos)
        << r.err;
    // The messages contain the full scratch path, so this holds only while that path has no
    // "Road1" in it.
    EXPECT_EQ(r.err.find("Road1"), std::string::npos) << "the playable stage passes\n" << r.err;
    // The stage without a scene still counts as checked.
    EXPECT_NE(r.out.find("2 stages checked"), std::string::npos) << r.out;
}

TEST(StageCheck, ACommandLineItCannotUseIsRefusedBeforeAnythingIsChecked) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"--content"}, "--content needs a folder"},
        {{"--content", "/no/such/folder"}, "is not a content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = Check(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Even the summary line is absent, which shows that the run stopped at the arguments.
        EXPECT_EQ(r.out, "");
    }
}
