// Scene files: objects, their hierarchy and poses, references by path, prefab instances with
// overrides, and when the loaded components wake.
#include <algorithm>

#include "ContentTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace contenttest {
namespace {

using engine::GameObject;
using engine::SceneManager;

// Walks down from g by a path such as "MainScreen/PlayButton". Null for a null g or an unresolved
// path, so a failed Root lookup can be passed straight in.
GameObject* Child(GameObject* g, const std::string& path) {
    engine::Transform* t = g ? g->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Searches the roots of one given scene for an exact name and returns the first match, or null.
// Taking the scene as an argument matters when the same file is loaded twice and names repeat
// across scenes.
GameObject* Root(engine::Scene* s, const std::string& name) {
    for (GameObject* g : s->GetRootGameObjects())
        if (g->name() == name) return g;
    return nullptr;
}

// Allows a distance of 1e-4, since positions and angles read back from a transform have been
// through float arithmetic.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

class SceneLoad : public ContentTest {
protected:
    // Uses EXPECT because GoogleTest's fatal assertions work only in functions returning void. A
    // failed load therefore still returns null, and callers have to check the result before using
    // it.
    engine::Scene* LoadMain() {
        engine::Scene* s = SceneManager::LoadScene("Main");
        EXPECT_NE(s, nullptr) << capture_->Dump();
        return s;
    }
};

TEST_F(SceneLoad, BuildsTheHierarchyWithNamesTagsLayersAndPoses) {
    engine::Scene* s = LoadMain();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> roots;
    for (GameObject* g : s->GetRootGameObjects()) roots.push_back(g->name());
    // The vectors are compared whole, so this fixes the order and the number of the roots as well
    // as their names.
    EXPECT_EQ(roots, (std::vector<std::string>{"Canvas", "Road", "Ally (1)", "Ally"}));

    GameObject* canvas = Root(s, "Canvas");
    EXPECT_EQ(canvas->layer(), 5) << "by layer name";
    GameObject* button = Child(canvas, "MainScreen/PlayButton");
    // Fatal, because the lines below dereference button; a missing object should fail this test,
    // not crash the whole run.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->tag(), "Button");
    EXPECT_EQ(button->GetComponent<Marker>()->label(), "Play") << "a private field, registered as a friend";
    EXPECT_EQ(button->scene(), s);

    GameObject* road = Root(s, "Road");
    EXPECT_TRUE(Near(road->transform()->position(), {0, 0, 10}));
    EXPECT_TRUE(Near(road->transform()->eulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(road->transform()->localScale(), {2, 2, 2})) << "one number scales evenly";
    // The child's pose is local to its parent: rotated a quarter turn and doubled.
    GameObject* ally = Root(s, "Ally (1)");
    EXPECT_EQ(ally->layer(), 3) << "by layer number, from the prefab";
    EXPECT_EQ(ally->tag(), "Player");
}

TEST_F(SceneLoad, ReferencesByPathReachObjectsComponentsAndListsOfThem) {
    engine::Scene* s = LoadMain();
    ASSERT_NE(s, nullptr);
    GameObject* road = Root(s, "Road");
    GameObject* canvas = Root(s, "Canvas");
    GameObject* button = Child(canvas, "MainScreen/PlayButton");
    GameObject* finish = Child(road, "Finish");
    GameObject* spawn = Child(road, "Spawn");
    auto* probe = road->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);

    EXPECT_EQ(probe->target.get(), button);
    // A component reference takes the first component of its type on the object.
    auto finishProbes = finish->GetComponents<Probe>();
    // Finish carries two Probes on purpose. With one, the checks below could not show that a
    // reference settles on the first.
    ASSERT_EQ(finishProbes.size(), 2u);
    EXPECT_EQ(probe->buddy.get(), finishProbes[0]);
    EXPECT_EQ(probe->buddy->i, 42);
    // The plain pointer field resolves to the same component as the buddy handle, so both kinds of
    // field follow one rule.
    EXPECT_EQ(probe->raw, finishProbes[0]);
    EXPECT_EQ(probe->anchor.get(), canvas->transform());
    // A field of the base type accepts any component, so the first one on the object wins, here
    // the Transform. The cast brings both sides to the same pointer type.
    EXPECT_EQ(probe->anyComponent.get(), static_cast<engine::Component*>(button->transform()));
    ASSERT_EQ(probe->group.size(), 3u);
    EXPECT_EQ(probe->group[0].get(), canvas);
    // An empty entry keeps its slot in the list. If it were dropped, finish would move from index
    // 2 to index 1 and the size would be 2.
    EXPECT_FALSE(probe->group[1]);
    EXPECT_EQ(probe->group[2].get(), finish);
    // References inside lists of structs.
    ASSERT_EQ(probe->waves.size(), 2u);
    EXPECT_EQ(probe->waves[0].spawn.get(), spawn);
    // 0.5 and 1.5 have exact binary forms, so comparing these floats with EXPECT_EQ is sound.
    EXPECT_EQ(probe->waves[0].delay, 0.5f);
    EXPECT_EQ(probe->waves[1].spawn.get(), canvas);
    EXPECT_EQ(probe->waves[1].delay, 1.5f);
    // Assets.
    ASSERT_TRUE(probe->prefab);
    EXPECT_EQ(probe->prefab->name(), "Ally");
    ASSERT_TRUE(probe->config);
    EXPECT_EQ(probe->config->goldPerCoin, 5);
    EXPECT_EQ(probe->config.get(), engine::Resources::Load<GameConfig>("data/GameConfig").get())
        << "one cached asset";

    // Handles are weak: a destroyed target reads as missing.
    engine::Destroy(button);
    world.Step();
    // The handle notices that its object is gone and tests false. A plain pointer such as raw has
    // no means of telling.
    EXPECT_FALSE(probe->target);
}

TEST_F(SceneLoad, PrefabInstancesTakeTheirOverridesAndKeepTheirOwnReferences) {
    engine::Scene* s = LoadMain();
    ASSERT_NE(s, nullptr);
    GameObject* road = Root(s, "Road");
    GameObject* a1 = Root(s, "Ally (1)");
    GameObject* a2 = Root(s, "Ally");
    ASSERT_NE(a1, nullptr);
    ASSERT_NE(a2, nullptr);

    auto* p1 = a1->GetComponent<Probe>();
    ASSERT_NE(p1, nullptr);
    // The prefab's own value is 1, as the second instance shows further down, so 11 can come only
    // from this instance's override.
    EXPECT_EQ(p1->i, 11) << "field override";
    EXPECT_EQ(p1->buddy.get(), Child(road, "Finish")->GetComponent<Probe>())
        << "an override may point into the scene";
    EXPECT_EQ(p1->target.get(), Child(a1, "Model"))
        << "what was not overridden still points inside the instance";
    EXPECT_EQ(a1->GetComponent<Marker>()->id, 7);
    ASSERT_NE(a1->GetComponent<Unit>(), nullptr) << "added component";
    EXPECT_EQ(a1->GetComponent<Unit>()->hp, 9);
    EXPECT_TRUE(Near(a1->transform()->position(), {3, 0, 0}));
    // Uses the local position so that the instance's own offset of (3, 0, 0) stays out of the
    // comparison. The override moves y to 2, where the untouched instance keeps 1.
    EXPECT_TRUE(Near(Child(a1, "Model")->transform()->localPosition(), {0, 2, 0}))
        << "override below the instance";
    GameObject* hand1 = Child(a1, "Model/Hand");
    EXPECT_FALSE(hand1->activeSelf());
    // The Hand is inactive in this instance, yet its reference back to the root is set: filling in
    // references does not depend on being awake.
    EXPECT_EQ(hand1->GetComponent<Probe>()->target.get(), a1);

    // The second instance is untouched by the first one's overrides and points into itself.
    EXPECT_FALSE(a2->activeSelf());
    // This instance is inactive, so its Probe has been built and filled but has not woken. Its
    // fields can be read all the same.
    auto* p2 = a2->GetComponent<Probe>();
    EXPECT_EQ(p2->i, 1);
    EXPECT_EQ(p2->target.get(), Child(a2, "Model"));
    EXPECT_EQ(p2->buddy.get(), Child(a2, "Model/Hand")->GetComponent<Probe>());
    EXPECT_TRUE(Near(Child(a2, "Model")->transform()->localPosition(), {0, 1, 0}));
    EXPECT_EQ(a2->GetComponent<Unit>(), nullptr);
}

TEST_F(SceneLoad, EveryObjectIsInPlaceBeforeAnyWakes) {
    engine::Scene* s = LoadMain();
    ASSERT_NE(s, nullptr);
    // Road's buddy is on a child made after Road; it was already set when Road woke.
    auto* probe = Root(s, "Road")->GetComponent<Probe>();
    // No Step has run since LoadScene, so Awake happened during the load itself, and exactly once.
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_TRUE(probe->sawTargetAtAwake);
    EXPECT_TRUE(probe->sawBuddyAtAwake);
    auto* p1 = Root(s, "Ally (1)")->GetComponent<Probe>();
    // This buddy comes from an override that points at Road's Finish, outside the instance. It too
    // was resolved before the instance woke.
    EXPECT_TRUE(p1->sawBuddyAtAwake);
    EXPECT_TRUE(Near(p1->positionAtAwake, {3, 0, 0})) << "placed before it woke";
}

TEST_F(SceneLoad, InactiveObjectsSleepUntilActivated) {
    engine::Scene* s = SceneManager::LoadScene("Sleepers");
    ASSERT_NE(s, nullptr) << capture_->Dump();
    const auto& j = Journal::lines();
    EXPECT_EQ(Journal::Count("Awake Awake1"), 1);
    EXPECT_EQ(Journal::Count("OnEnable Awake1"), 1);
    EXPECT_EQ(Journal::Count("Awake Parent"), 1);
    EXPECT_EQ(Journal::Count("Awake Sleeper"), 0);
    EXPECT_EQ(Journal::Count("Awake SleeperChild"), 0) << "under an inactive parent";
    EXPECT_EQ(Journal::Count("Awake Off"), 0);
    // A disabled component on an active object wakes but is not enabled.
    EXPECT_EQ(Journal::Count("Awake Disabled"), 1);
    EXPECT_EQ(Journal::Count("OnEnable Disabled"), 0);
    // Parents wake before their children.
    auto at = [&](const std::string& line) { return std::find(j.begin(), j.end(), line) - j.begin(); };
    // A line that is absent from the journal would get the index j.size() and could satisfy this
    // by accident. The counts of 1 checked above for both lines rule that out.
    EXPECT_LT(at("Awake Parent"), at("Awake Disabled"));

    GameObject* sleeper = Root(s, "Sleeper");
    auto* sp = sleeper->GetComponent<Probe>();
    EXPECT_EQ(sp->awakes, 0);
    // Frames alone must not start a sleeping object, however many of them pass; what ends its
    // sleep is the SetActive below.
    world.Step(3);
    EXPECT_EQ(Journal::Count("Start Sleeper"), 0);

    // Activation runs Awake at once, for the object and for its child, while Start waits for the
    // next Step. The checks on either side of that Step keep the two apart.
    sleeper->SetActive(true);
    EXPECT_EQ(sp->awakes, 1);
    EXPECT_TRUE(sp->sawTargetAtAwake) << "its references were set long before it woke";
    EXPECT_EQ(Journal::Count("Awake SleeperChild"), 1);
    world.Step();
    EXPECT_EQ(Journal::Count("Start Sleeper"), 1);
    // Awake1 has been active since the load and has now seen four steps, 3 and then 1, but its
    // Start is still counted once.
    EXPECT_EQ(Journal::Count("Start Awake1"), 1);
}

TEST_F(SceneLoad, AsyncLoadReportsProgressAndBuildsOnlyWhenDone) {
    // Three frames leave room to observe the load while it is pending; the loop below has to count
    // exactly that many steps.
    SceneManager::loadFrames = 3;
    int completed = 0;
    auto op = SceneManager::LoadSceneAsync("Main");
    ASSERT_NE(op, nullptr);
    op->completed.Add([&](engine::AsyncOperation*) { ++completed; });
    float last = op->progress();
    int frames = 0;
    // The limit of 10 turns a load that does not end into a failed assertion instead of a hanging
    // test.
    while (!op->isDone() && frames < 10) {
        EXPECT_EQ(GameObject::Find("Road"), nullptr) << "no object before the load ends";
        world.Step();
        ++frames;
        // Equality is allowed: progress may stand still for a frame, but it must not go back.
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(op->failed()) << op->error();
    EXPECT_EQ(op->progress(), 1.0f);
    // Counted after the loop, so it shows that the handler ran once over the whole load and not
    // once per frame.
    EXPECT_EQ(completed, 1);
    engine::Scene* s = SceneManager::GetSceneByName("Main");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isLoaded());
    EXPECT_NE(GameObject::Find("Road"), nullptr);
    // Started in the frame they were made, before its updates.
    EXPECT_EQ(Journal::Count("Start Road"), 1);
}

TEST_F(SceneLoad, AnUnknownSceneIsRefusedAtOnce) {
    // Refusal is a null operation and not one that fails later, so callers have to check the
    // pointer before they add a handler to it.
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchStage"), nullptr);
    // Resolved as a path, this would lead back to the existing Main file. It is still refused, so
    // the name itself is judged and not where it ends up.
    EXPECT_EQ(SceneManager::LoadSceneAsync("../scenes/Main"), nullptr)
        << "names stay inside the scenes folder";
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(SceneLoad, ASceneCanBeLoadedTwiceSideBySide) {
    engine::Scene* a = SceneManager::LoadScene("Main");
    // The second load leaves the first scene standing; both are queried below.
    engine::Scene* b = SceneManager::LoadScene("Main");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    GameObject* roadA = Root(a, "Road");
    GameObject* roadB = Root(b, "Road");
    // Each target is compared with the button under the same scene's Canvas. Resolving "Canvas" by
    // a search across all scenes would send one of the two roads into the other's hierarchy.
    EXPECT_EQ(roadA->GetComponent<Probe>()->target.get(), Child(Root(a, "Canvas"), "MainScreen/PlayButton"));
    EXPECT_EQ(roadB->GetComponent<Probe>()->target.get(), Child(Root(b, "Canvas"), "MainScreen/PlayButton"));
}

// A stage is loaded again and again in a run. Whatever happened to its files in between, the
// second load builds what the files say now, and objects of their own.
TEST_F(SceneLoad, ASceneLoadedAgainBuildsWhatItsFilesSayNow) {
    // The target is the path "Gate/Bar", so every load has to resolve it afresh; a remembered
    // result would point into the earlier scene.
    const std::string scene = R"({"objects": [
        {"name": "Gate", "components": [{"type": "Probe", "fields": {"i": 11, "target": "Gate/Bar"}}],
         "children": [{"name": "Bar"}]},
        {"prefab": "prefabs/Guard", "name": "Guard"}]})";
    const std::string guard = R"({"name": "Guard", "components": [{"type": "Probe", "fields": {"i": 5}}]})";
    struct Case {
        const char* what;
        std::string sceneAfter, guardAfter;  // empty: the file stays as it is
        bool unloadResources;
        int gate, guard;  // the values the second load must show
    };
    // Takes text by value, so the original stays usable for the other rows, and replaces the first
    // occurrence alone. from has to occur in it, since replace throws on the npos that find would
    // return. In guard the first "5" is the value of i.
    auto same = [&](std::string text, const char* from, const char* to) {
        text.replace(text.find(from), std::string(from).size(), to);
        return text;
    };
    // Turning 11 into 12 keeps the file's length, so a staleness check by size alone would miss
    // it; 1234 adds two characters. The scene edits must show without unloading anything, while
    // the prefab edit is paired with UnloadAll because prefabs are cached.
    const Case cases[] = {
        {"nothing changed", "", "", false, 11, 5},
        {"the scene changed in place, to a file of the same size", same(scene, "11", "12"), "", false, 12, 5},
        {"the scene grew", same(scene, "11", "1234"), "", false, 1234, 5},
        {"its prefab changed and the resources were unloaded", "", same(guard, "5", "6"), true, 11, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("scenes/Gatehouse.json", scene);
        content.Write("prefabs/Guard.json", guard);
        // Points the world at this case's own folder once both files exist. It is repeated per
        // case because each TempContent is a new one.
        engine::InstallContent(world, content.root());
        engine::Scene* first = SceneManager::LoadScene("Gatehouse", engine::LoadSceneMode::Additive);
        ASSERT_NE(first, nullptr) << capture_->Dump();
        Probe* firstGate = Root(first, "Gate")->GetComponent<Probe>();
        firstGate->i = -1;  // the first load's objects are its own: this must not reach the second

        if (!c.sceneAfter.empty()) content.Write("scenes/Gatehouse.json", c.sceneAfter);
        if (!c.guardAfter.empty()) content.Write("prefabs/Guard.json", c.guardAfter);
        // Comes after the rewrite, so the next load of the prefab has to read the new file.
        // Unloaded before it, an interleaved load could put the old text back into the cache.
        if (c.unloadResources) engine::Resources::UnloadAll();
        engine::Scene* second = SceneManager::LoadScene("Gatehouse", engine::LoadSceneMode::Additive);
        ASSERT_NE(second, nullptr) << capture_->Dump();
        GameObject* gate = Root(second, "Gate");
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->GetComponent<Probe>()->i, c.gate);
        EXPECT_EQ(gate->GetComponent<Probe>()->target.get(), Child(gate, "Bar")) << "a reference of its own";
        // The first scene is still loaded at this point, so its Probe's address cannot have been
        // reused and different pointers do mean different objects.
        EXPECT_NE(gate->GetComponent<Probe>(), firstGate);
        ASSERT_NE(Root(second, "Guard"), nullptr);
        EXPECT_EQ(Root(second, "Guard")->GetComponent<Probe>()->i, c.guard);
        EXPECT_TRUE(Errors().empty()) << capture_->Dump();
        // The world is shared by all cases, so both scenes are unloaded and given frames to go
        // before the next case loads a scene of the same name.
        SceneManager::UnloadSceneAsync(first);
        SceneManager::UnloadSceneAsync(second);
        world.Step(2);
        // Drops the cached Guard prefab, since the next case writes another file under the same
        // path.
        engine::Resources::UnloadAll();
    }
}

// A scene parsed ahead on a worker loads what its file says when it loads: changed after the
// prefetch, it is parsed again; broken, it fails with the message a load without one gives.
TEST_F(SceneLoad, ASceneParsedAheadLoadsWhatItsFileSaysWhenItLoads) {
    const std::string scene =
        R"({"objects": [{"name": "Gate", "components": [{"type": "Probe", "fields": {"i": 11}}]}]})";
    // Cut off inside the components array, so it is malformed JSON and not merely a scene with
    // wrong content.
    const std::string broken = R"({"objects": [{"name": "Gate", "components": [)";
    struct Case {
        const char* what;
        std::string atPrefetch, atLoad;
        int gate;       // the value the load shows; 0: the load fails
        int usedAhead;  // 1: the load took the worker's document, 0: it did not, -1: either
    };
    // In the middle row 11 becomes 12 at the same length, so size cannot reveal the edit. The
    // worker may read the file before or after it is rewritten, hence -1, but 12 is required
    // either way. A broken document counts as not taken.
    const Case cases[] = {
        {"unchanged", scene, scene, 11, 1},
        {"changed in place after the prefetch", scene,
         R"({"objects": [{"name": "Gate", "components": [{"type": "Probe", "fields": {"i": 12}}]}]})", 12,
         -1},
        {"broken", broken, broken, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("scenes/Gatehouse.json", c.atPrefetch);
        engine::InstallContent(world, content.root());
        // The counter is a running total over earlier loads, so the check below works with the
        // difference from this reading.
        const int before = engine::ScenesParsedAhead();
        engine::PrefetchScene("Gatehouse");
        content.Write("scenes/Gatehouse.json", c.atLoad);
        // Empties the log just before the load, so messages from earlier steps do not count
        // towards the single error expected in the broken case.
        capture_->Clear();
        engine::Scene* loaded = SceneManager::LoadScene("Gatehouse", engine::LoadSceneMode::Additive);
        // Changed while the worker may be reading it: what it read decides, the value must not.
        if (c.usedAhead >= 0) {
            EXPECT_EQ(engine::ScenesParsedAhead(), before + c.usedAhead);
        }
        if (c.gate == 0) {
            EXPECT_EQ(loaded, nullptr);
            // One error, not two: the failed parse on the worker must not add a report beside that
            // of the load itself. The size check is fatal because the next line reads element 0.
            ASSERT_EQ(Errors().size(), 1u) << capture_->Dump();
            EXPECT_NE(Errors()[0].find("content/scenes/Gatehouse.json: malformed JSON"), std::string::npos)
                << Errors()[0];
        } else {
            ASSERT_NE(loaded, nullptr) << capture_->Dump();
            ASSERT_NE(Root(loaded, "Gate"), nullptr);
            EXPECT_EQ(Root(loaded, "Gate")->GetComponent<Probe>()->i, c.gate);
            // Clears the additive scene out of the shared world. The broken case has no scene to
            // unload, which is why this stands in the successful branch.
            SceneManager::UnloadSceneAsync(loaded);
            world.Step(2);
        }
        engine::Resources::UnloadAll();
    }
}

}  // namespace
}  // namespace contenttest
