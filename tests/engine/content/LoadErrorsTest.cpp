// A bad scene fails that load alone, with one message naming the file, the object and the field,
// and leaves nothing behind.
#include <map>

#include "ContentTestSupport.h"
#include "engine/core/Scene.h"

namespace contenttest {
namespace {

using engine::SceneManager;

// A small valid scene around the one thing each case breaks.
std::string Road(const std::string& finishComponents, const std::string& roadExtra = "") {
    // Gives Road two children, Spawn and Finish, and puts the given component JSON into Finish's
    // list. A fault in the argument is therefore reported at "Road/Finish", and "Road/Spawn" is
    // there as an object that has no components.
    return R"({"objects": [{"name": "Road")" + roadExtra +
           R"(, "children": [{"name": "Spawn"}, {"name": "Finish", "components": [)" + finishComponents +
           "]}]}]}";
}

// One broken scene: a label for the test trace, the text of scenes/Bad.json, and what the error
// must say.
struct Case {
    const char* what;
    std::string scene;
    // Further files the scene needs, as text keyed by path under the content folder.
    std::map<std::string, std::string> otherFiles;
    std::vector<std::string> fragments;  // all of them in the one message
};

std::vector<Case> Cases() {
    // The bad value sits in a child of the prefab, so the message must lead through both files:
    // the scene's object first, then "Broken/Inner" inside the prefab.
    const std::string allyWithBadHand =
        R"({"name": "Broken", "children": [{"name": "Inner", "components": [{"type": "Probe", "fields": {"i": "many"}}]}]})";
    // The rows go roughly from the outside in: JSON syntax, file shape, objects, components,
    // fields, references, then prefabs and overrides. In the first row the second comma after
    // "Road" is character 30, hence column 30. An instance without a name is called after its
    // prefab, so the missing "prefabs/Nope.json" is reported as object "Nope". A prefab's own
    // references are looked up inside that prefab, which is why "Road" is not found from P.json
    // although the scene has it.
    return {
        {"malformed JSON",
         R"({"objects": [{"name": "Road",, }]})",
         {},
         {"content/scenes/Bad.json: malformed JSON: parse error at line 1, column 30"}},
        {"not an object",
         R"([1, 2])",
         {},
         {"content/scenes/Bad.json: expected an object with \"objects\", got a list of 2"}},
        {"unknown top-level key", R"({"objs": []})", {}, {"content/scenes/Bad.json: unknown key \"objs\""}},
        {"objects not a list",
         R"({"objects": {"name": "Road"}})",
         {},
         {"content/scenes/Bad.json: objects: expected a list of objects, got an object"}},
        {"object not an object",
         R"({"objects": [{"name": "Road"}, 3]})",
         {},
         {"content/scenes/Bad.json: objects[1]: expected an object, got 3"}},
        {"misspelt object key",
         R"({"objects": [{"name": "Road", "chidren": []}]})",
         {},
         {"content/scenes/Bad.json: object \"Road\": unknown key \"chidren\""}},
        {"unknown component",
         Road(R"({"type": "InteractFinish"})"),
         {},
         {"content/scenes/Bad.json: object \"Road/Finish\": component \"InteractFinish\": unknown component "
          "type"}},
        {"component without type",
         Road(R"({"fields": {}})"),
         {},
         {"content/scenes/Bad.json: object \"Road/Finish\": components[0]: needs a \"type\""}},
        {"transform as a component",
         Road(R"({"type": "Transform"})"),
         {},
         {"object \"Road/Finish\": component \"Transform\": the transform is set with \"transform\""}},
        {"abstract component",
         Road(R"({"type": "Shape"})"),
         {},
         {"object \"Road/Finish\": component \"Shape\": the type is abstract"}},
        {"unknown field",
         Road(R"({"type": "Probe", "fields": {"sped": 1}})"),
         {},
         {"content/scenes/Bad.json: object \"Road/Finish\": component \"Probe\": field \"sped\": unknown "
          "field of Probe"}},
        {"wrong field type",
         Road(R"({"type": "Probe", "fields": {"f": "fast"}})"),
         {},
         {"content/scenes/Bad.json: object \"Road/Finish\": component \"Probe\": field \"f\": expected a "
          "number, got \"fast\""}},
        {"wrong type deep in a list",
         Road(R"({"type": "Probe", "fields": {"waves": [{}, {"count": true}]}})"),
         {},
         {"component \"Probe\": field \"waves[1].count\": expected an integer, got true"}},
        {"dangling object reference",
         Road(R"({"type": "Probe", "fields": {"target": "Road/Finsh"}})"),
         {},
         {"content/scenes/Bad.json: object \"Road/Finish\": component \"Probe\": field \"target\": no object "
          "\"Road/Finsh\" in this scene"}},
        {"dangling reference in a list of structs",
         Road(R"({"type": "Probe", "fields": {"waves": [{}, {"spawn": "Nowhere"}]}})"),
         {},
         {"object \"Road/Finish\": component \"Probe\": field \"waves[1].spawn\": no object \"Nowhere\" in "
          "this scene"}},
        {"component reference to an object without it",
         Road(R"({"type": "Probe", "fields": {"buddy": "Road/Spawn"}})"),
         {},
         {"object \"Road/Finish\": component \"Probe\": field \"buddy\": the object \"Road/Spawn\" has no "
          "component Probe"}},
        {"unknown layer",
         R"({"objects": [{"name": "Road", "layer": "Lava"}]})",
         {},
         {"content/scenes/Bad.json: object \"Road\": layer: unknown layer \"Lava\""}},
        {"layer out of range",
         R"({"objects": [{"name": "Road", "layer": 32}]})",
         {},
         {"object \"Road\": layer: expected a layer name or a number 0 to 31, got 32"}},
        {"bad position",
         R"({"objects": [{"name": "Road", "transform": {"position": [1, 2]}}]})",
         {},
         {"content/scenes/Bad.json: object \"Road\": transform: field \"position\": expected a list of 3 "
          "numbers, got a list of 2"}},
        {"active not a bool",
         R"({"objects": [{"name": "Road", "active": "yes"}]})",
         {},
         {"object \"Road\": active: expected true or false, got \"yes\""}},
        {"missing asset",
         Road(R"({"type": "Probe", "fields": {"config": "data/Nope"}})"),
         {},
         {"object \"Road/Finish\": component \"Probe\": field \"config\": cannot load asset \"data/Nope\": "
          "content/data/Nope: not found"}},
        {"missing prefab",
         R"({"objects": [{"prefab": "prefabs/Nope.json"}]})",
         {},
         {"content/scenes/Bad.json: object \"Nope\": prefab \"prefabs/Nope.json\": "
          "content/prefabs/Nope.json: not found"}},
        {"broken prefab",
         R"({"objects": [{"name": "Road", "children": [{"prefab": "prefabs/Broken.json", "name": "B1"}]}]})",
         {{"prefabs/Broken.json", allyWithBadHand}},
         {"content/scenes/Bad.json: object \"Road/B1\": prefab \"prefabs/Broken.json\": ",
          "content/prefabs/Broken.json: object \"Broken/Inner\": component \"Probe\": field \"i\": expected "
          "an integer, got \"many\""}},
        {"prefab holding itself",
         R"({"objects": [{"prefab": "prefabs/Loop.json"}]})",
         {{"prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})"}},
         {"content/prefabs/Loop.json: object \"Loop/Loop\": prefab \"prefabs/Loop.json\" contains an "
          "instance of itself"}},
        {"overriding a component the prefab lacks",
         R"({"objects": [{"prefab": "prefabs/P.json", "components": [{"type": "Unit"}]}]})",
         {{"prefabs/P.json", R"({"name": "P", "components": [{"type": "Marker"}]})"}},
         {"content/scenes/Bad.json: object \"P\": component \"Unit\": the prefab has no such component to "
          "override"}},
        {"override below a missing path",
         R"({"objects": [{"prefab": "prefabs/P.json", "overrides": [{"path": "Modle", "active": false}]}]})",
         {{"prefabs/P.json", R"({"name": "P", "children": [{"name": "Model"}]})"}},
         {"content/scenes/Bad.json: object \"P\": overrides[0]: no object \"Modle\" in the prefab"}},
        {"wrong override field type",
         R"({"objects": [{"prefab": "prefabs/P.json", "components": [{"type": "Marker", "fields": {"id": "x"}}]}]})",
         {{"prefabs/P.json", R"({"name": "P", "components": [{"type": "Marker"}]})"}},
         {"content/scenes/Bad.json: object \"P\": component \"Marker\": field \"id\": expected an integer, "
          "got \"x\""}},
        {"unknown instance key",
         R"({"objects": [{"prefab": "prefabs/P.json", "name": "P1", "colour": 1}]})",
         {{"prefabs/P.json", R"({"name": "P"})"}},
         {"content/scenes/Bad.json: object \"P1\": unknown key \"colour\""}},
        {"a reference from inside a prefab to the scene",
         R"({"objects": [{"name": "Road"}, {"prefab": "prefabs/P.json"}]})",
         {{"prefabs/P.json",
           R"({"name": "P", "components": [{"type": "Probe", "fields": {"target": "Road"}}]})"}},
         {"content/prefabs/P.json: object \"P\": component \"Probe\": field \"target\": no object \"Road\" "
          "in this prefab"}},
    };
}

// Uses ContentTest as it stands, for its log capture and for the Journal, which SetUp clears.
class LoadErrors : public ContentTest {};

TEST_F(LoadErrors, EachKindFailsWithOneMessageNamingFileObjectAndField) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("scenes/Bad.json", c.scene);
        for (auto& [path, text] : c.otherFiles) content.Write(path, text);
        // Takes the place of the fixture content that SetUp installed, so "Bad" is looked for in
        // this case's folder.
        engine::InstallContent(world, content.root());
        // Earlier cases have logged an error each; without this the count of one below would fail
        // from the second case on.
        capture_->Clear();
        // Compared before and after, not with zero, so the check holds whatever the world starts
        // with.
        const std::size_t objectsBefore = world.objectCount();
        const int scenesBefore = SceneManager::sceneCount();

        EXPECT_EQ(SceneManager::LoadScene("Bad"), nullptr);

        auto errors = Errors();
        // Asserted because errors[0] is read next. More than one line would mean that a failure
        // was logged again on its way up, as a broken prefab inside a scene could be.
        ASSERT_EQ(errors.size(), 1u) << capture_->Dump();
        for (const std::string& f : c.fragments) EXPECT_NE(errors[0].find(f), std::string::npos) << errors[0];
        EXPECT_EQ(world.objectCount(), objectsBefore) << "no half-built objects";
        EXPECT_EQ(SceneManager::sceneCount(), scenesBefore);
        EXPECT_EQ(SceneManager::GetSceneByName("Bad"), nullptr);
        // One more step catches objects that were queued to appear later rather than made at once.
        world.Step();  // and nothing turns up later either
        EXPECT_EQ(world.objectCount(), objectsBefore);
        // Several rows use "prefabs/P.json" with different text. Dropping what was loaded keeps
        // one row's prefab from being served to the next.
        engine::Resources::UnloadAll();
    }
}

// Starts a bad and a good load together and shows that they do not affect each other: the failure
// stays on its own operation.
TEST_F(LoadErrors, AnAsyncLoadFailsOnItsOperationAndTheGameGoesOn) {
    TempContent content;
    // The reference misspells Finish, so the JSON itself is valid and the failure comes only when
    // the object path is looked up.
    content.Write("scenes/Bad.json", Road(R"({"type": "Probe", "fields": {"target": "Road/Finsh"}})"));
    content.Write("scenes/Good.json",
                  R"({"objects": [{"name": "Fine", "components": [{"type": "Probe"}]}]})");
    engine::InstallContent(world, content.root());
    const std::size_t objectsBefore = world.objectCount();

    // Even a load that will fail gives back an operation, unlike LoadScene, which returns null;
    // the outcome is read from it once it is done.
    auto bad = SceneManager::LoadSceneAsync("Bad");
    auto good = SceneManager::LoadSceneAsync("Good");
    ASSERT_NE(bad, nullptr);
    ASSERT_NE(good, nullptr);
    // A failed operation must count as done too; if it did not, this would run to its limit and
    // fail.
    ASSERT_TRUE(world.RunUntil([&] { return bad->isDone() && good->isDone(); }, 1.0));
    EXPECT_TRUE(bad->failed());
    EXPECT_EQ(
        bad->error(),
        "content/scenes/Bad.json: object \"Road/Finish\": component \"Probe\": field \"target\": no object "
        "\"Road/Finsh\" in this scene");
    EXPECT_FALSE(good->failed()) << good->error();
    // Good.json holds one object, so plus one means that nothing of Road, Spawn or Finish remains.
    EXPECT_EQ(world.objectCount(), objectsBefore + 1) << "only the good scene's object";
    EXPECT_NE(engine::GameObject::Find("Fine"), nullptr);
    // The failure is logged as well as kept on the operation, and once only.
    EXPECT_EQ(Errors().size(), 1u) << capture_->Dump();
}

TEST_F(LoadErrors, AFailedLoadAfterManyObjectsLeavesNoneOfThem) {
    // The bad reference is the very last thing read: everything before it was fine.
    std::string objects;
    // Each turn adds one object and its child C, 100 in all, and ends in a comma so that Last can
    // follow in the same list.
    for (int i = 0; i < 50; ++i)
        objects += R"({"name": "O)" + std::to_string(i) +
                   R"(", "components": [{"type": "Probe"}], "children": [{"name": "C"}]},)";
    TempContent content;
    // O3 exists and has a child C but no D, so the lookup gets as far as the last part of the path
    // before it fails.
    content.Write(
        "scenes/Late.json",
        R"({"objects": [)" + objects +
            R"({"name": "Last", "components": [{"type": "Probe", "fields": {"target": "O3/D"}}]}]})");
    engine::InstallContent(world, content.root());
    const std::size_t before = world.objectCount();
    EXPECT_EQ(SceneManager::LoadScene("Late"), nullptr);
    EXPECT_EQ(world.objectCount(), before);
    // Probe::Awake would have added "Awake O0" to the Journal, so a count of zero shows that no
    // object wakes before the references have been resolved.
    EXPECT_EQ(Journal::Count("Awake O0"), 0) << "nothing woke";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("object \"Last\": component \"Probe\": field \"target\": no object \"O3/D\""),
              std::string::npos);
}

// Loads the same path twice with no UnloadAll between, so the second load succeeds only if the
// failed one was not kept.
TEST_F(LoadErrors, AFailedPrefabIsNotCachedAndLoadsOnceFixed) {
    TempContent content;
    content.Write("prefabs/P.json",
                  R"({"name": "P", "components": [{"type": "Marker", "fields": {"id": "x"}}]})");
    engine::InstallContent(world, content.root());
    std::string error;
    EXPECT_EQ(engine::Resources::LoadPrefab("prefabs/P", &error), nullptr);
    EXPECT_EQ(error,
              "content/prefabs/P.json: object \"P\": component \"Marker\": field \"id\": expected an "
              "integer, got \"x\"");
    EXPECT_EQ(Errors().size(), 1u) << "a top-level load logs its failure";
    // Overwrites the first version: an ofstream opened this way drops the old contents.
    content.Write("prefabs/P.json",
                  R"({"name": "P", "components": [{"type": "Marker", "fields": {"id": 4}}]})");
    auto p = engine::Resources::LoadPrefab("prefabs/P", &error);
    ASSERT_NE(p, nullptr) << error;
    // Marker's own default for id is 0, so 4 shows that the corrected file was read.
    EXPECT_EQ(p->Instantiate()->GetComponent<Marker>()->id, 4);
}

}  // namespace
}  // namespace contenttest
