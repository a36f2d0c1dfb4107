// Resources by content path: data assets, prefabs, text and bytes; cached, and loaded
// asynchronously over a fixed number of frames.
#include "ContentTestSupport.h"

namespace contenttest {
namespace {

using engine::Resources;

class ResourcesTest : public ContentTest {};

TEST_F(ResourcesTest, ADataAssetLoadsByPathWithItsFieldsAndIsCached) {
    auto config = Resources::Load<GameConfig>("data/GameConfig");
    ASSERT_NE(config, nullptr) << capture_->Dump();
    EXPECT_EQ(config->goldPerCoin, 5);
    EXPECT_EQ(config->musicVolume, 0.8f) << "left out: the default";
    EXPECT_EQ(config->stageIds, (std::vector<std::string>{"Stage1", "Stage2"}));
    EXPECT_EQ(config->mood, Mood::Angry);
    ASSERT_NE(config->allyPrefab, nullptr);
    EXPECT_EQ(config->allyPrefab->name(), "Ally");
    // An asset named in a field comes through the same cache as a direct load, so both give one
    // object.
    EXPECT_EQ(config->allyPrefab.get(), Resources::LoadPrefab("prefabs/Ally").get());

    EXPECT_EQ(Resources::Load<GameConfig>("data/GameConfig.json").get(), config.get())
        << "with or without extension";
    // A "." segment and a const type also lead to the one cache entry; PathOf then reports the
    // normalised path, extension included.
    EXPECT_EQ(Resources::Load<const GameConfig>("data/./GameConfig").get(), config.get());
    EXPECT_EQ(Resources::PathOf(config.get()), "data/GameConfig.json");
    // Unloading drops the cache's share, while config still holds its own. Because the old asset
    // stays alive, its address cannot be reused, so the pointer comparison below is reliable.
    Resources::UnloadAll();
    auto fresh = Resources::Load<GameConfig>("data/GameConfig");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh.get(), config.get()) << "a fresh copy after unloading";
    EXPECT_EQ(config->goldPerCoin, 5) << "the old one lives on for whoever holds it";
}

TEST_F(ResourcesTest, DataAssetProblemsNameTheFileAndField) {
    // Each file has one mistake, so the expected message can be matched in full. The files are
    // written and the root is set before the first load.
    TempContent content;
    content.Write("data/Wrong.json", R"({"type": "Stats", "fields": {"hp": 1}})");
    // The first element is a valid string and the second is a number, so the error has to carry
    // the zero-based index: stageIds[1].
    content.Write("data/Bad.json", R"({"type": "GameConfig", "fields": {"stageIds": ["a", 2]}})");
    content.Write("data/Untyped.json", R"({"fields": {}})");
    // goldPerCoin is a real field of GameConfig, but it stands beside "type" instead of inside
    // "fields", where it counts as an unknown key.
    content.Write("data/Extra.json", R"({"type": "GameConfig", "goldPerCoin": 3})");
    // The \n puts the trailing comma on the second line of the file, which is where the parse
    // error is expected.
    content.Write("data/Broken.json", "{\"type\": \"GameConfig\",\n \"fields\": {\"goldPerCoin\": 3,}}");
    content.Write("data/Wave.json", R"({"type": "Wave", "fields": {"spawn": "Road"}})");
    Resources::SetRoot(content.root());
    struct Case {
        const char* path;
        std::string message;
    };
    const Case cases[] = {
        {"data/Wrong", "content/data/Wrong.json: the asset is a \"Stats\", not a \"GameConfig\""},
        {"data/Bad", "content/data/Bad.json: field \"stageIds[1]\": expected a string, got 2"},
        {"data/Untyped", "content/data/Untyped.json: needs a \"type\" naming the asset type"},
        {"data/Extra", "content/data/Extra.json: unknown key \"goldPerCoin\""},
        {"data/Missing", "content/data/Missing: not found"},
        {"../outside", "content/../outside: the path leaves the content folder"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by the previous case cannot satisfy this
        // one.
        std::string error;
        EXPECT_EQ(Resources::Load<GameConfig>(c.path, &error), nullptr) << c.path;
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    EXPECT_EQ(Resources::Load<GameConfig>("data/Broken", &error), nullptr);
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // rest of the message is the parser's own wording and is left open.
    EXPECT_EQ(error.rfind("content/data/Broken.json: malformed JSON: parse error at line 2", 0), 0u) << error;
    // A data asset lives outside every scene: it cannot point at scene objects.
    EXPECT_EQ(Resources::Load<Wave>("data/Wave", &error), nullptr);
    EXPECT_EQ(error,
              "content/data/Wave.json: field \"spawn\": a reference to a scene object (\"Road\") cannot be "
              "made from here");
    // Six table cases plus Broken and Wave make eight errors. A failure that was logged at two
    // levels would raise the count.
    EXPECT_EQ(Errors().size(), std::size(cases) + 2) << "each top-level failure logs once";
}

TEST_F(ResourcesTest, TextAndBytesByPath) {
    auto text = Resources::LoadText("texts/Notes");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "first line\nsecond line\n");
    auto bytes = Resources::LoadBytes("texts/Notes.txt");
    ASSERT_TRUE(bytes.has_value());
    // Equal sizes mean that neither form adds a terminator or translates line ends: 11 bytes for
    // the first line and 12 for the second, 23 in both.
    EXPECT_EQ(bytes->size(), text->size());
    EXPECT_EQ((*bytes)[0], 'f');
    auto asset = Resources::Load<engine::TextAsset>("texts/Notes");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text, *text);
    // The asset was asked for without an extension, but it records the path of the file that was
    // found.
    EXPECT_EQ(asset->path, "texts/Notes.txt");
    std::string error;
    EXPECT_FALSE(Resources::LoadText("texts/None", &error).has_value());
    EXPECT_EQ(error, "content/texts/None: not found");
}

TEST_F(ResourcesTest, AnAsyncLoadFinishesAfterItsFramesWithProgress) {
    // Two frames give the load a middle state: after the first Step progress lies strictly between
    // 0 and 1, and after the second it is exactly 1.
    Resources::asyncFrames = 2;
    int calls = 0;
    auto req = Resources::LoadAsync<GameConfig>("data/GameConfig");
    ASSERT_NE(req, nullptr);
    // The handler can be added after LoadAsync returns because, with a world running, the request
    // does not finish before a Step. It captures calls by reference, so calls has to outlive the
    // request's completion.
    req->completed.Add([&](engine::ResourceRequest* r) {
        ++calls;
        EXPECT_TRUE(r->isDone());
        EXPECT_NE(r->asset<GameConfig>(), nullptr) << "the asset is there when told";
    });
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->progress(), 0.0f);
    EXPECT_EQ(req->asset<GameConfig>(), nullptr);
    world.Step();
    EXPECT_FALSE(req->isDone());
    EXPECT_GT(req->progress(), 0.0f);
    EXPECT_LT(req->progress(), 1.0f);
    world.Step();
    ASSERT_TRUE(req->isDone());
    EXPECT_FALSE(req->failed()) << req->error();
    EXPECT_EQ(req->progress(), 1.0f);
    EXPECT_EQ(calls, 1);
    auto config = req->asset<GameConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->goldPerCoin, 5);
    // Asking a finished request for a type other than the one loaded gives null, not a
    // reinterpreted pointer.
    EXPECT_EQ(req->asset<Stats>(), nullptr) << "asked as another type";
    EXPECT_EQ(Resources::Load<GameConfig>("data/GameConfig").get(), config.get())
        << "cached like a direct load";
    world.Step(3);
    EXPECT_EQ(calls, 1) << "told once";
}

TEST_F(ResourcesTest, AsyncLoadsOfPrefabsAndCachedAssetsAndFailures) {
    auto cached = Resources::Load<GameConfig>("data/GameConfig");
    auto again = Resources::LoadAsync<GameConfig>("data/GameConfig");
    auto prefab = Resources::LoadAsync<engine::Prefab>("prefabs/Squad");
    auto missing = Resources::LoadAsync<GameConfig>("data/Missing");
    // Stepping by asyncFrames, whatever its current value, brings all three requests due: one
    // already cached, one prefab and one that fails.
    world.Step(Resources::asyncFrames);
    for (auto* r : {again.get(), prefab.get(), missing.get()}) EXPECT_TRUE(r->isDone()) << r->path();
    EXPECT_EQ(again->asset<GameConfig>().get(), cached.get());
    ASSERT_NE(prefab->asset<engine::Prefab>(), nullptr) << prefab->error();
    EXPECT_NE(prefab->asset<engine::Prefab>()->Instantiate(), nullptr);
    EXPECT_TRUE(missing->failed());
    EXPECT_EQ(missing->error(), "content/data/Missing: not found");
    // The missing asset accounts for the single error, so the other two loads logged none.
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ResourcesTest, ALoadAskedForByACompletionHandlerWaitsItsOwnFrames) {
    // One frame is the tightest case. A request queued from inside the handler would finish in the
    // same Step if the loop that completes requests also picked up new ones.
    Resources::asyncFrames = 1;
    // Lives outside the handler, which assigns it by reference, so the second request can be
    // followed after the handler has returned.
    std::shared_ptr<engine::ResourceRequest> second;
    auto first = Resources::LoadAsync<GameConfig>("data/GameConfig");
    first->completed.Add(
        [&](engine::ResourceRequest*) { second = Resources::LoadAsync<engine::TextAsset>("texts/Notes"); });
    world.Step();
    ASSERT_TRUE(first->isDone());
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isDone());
    world.Step();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->asset<engine::TextAsset>()->text, "first line\nsecond line\n");
}

// An asset type of another module: taught to Resources with a loader of its own.
struct Tune {
    std::string notes;
};

TEST_F(ResourcesTest, OtherModulesTeachTheirOwnAssetTypes) {
    // A loader reports failure by filling error and returning null. It gets the file's text in
    // s.text, and s.display serves as the name to put into messages.
    Resources::RegisterLoader<Tune>(
        {".txt"}, false, [](const engine::AssetSource& s, std::string& error) -> std::shared_ptr<Tune> {
            if (s.text.empty()) {
                error = s.display + ": an empty tune";
                return nullptr;
            }
            return std::make_shared<Tune>(Tune{s.text});
        });
    auto tune = Resources::Load<Tune>("texts/Notes");
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(tune->notes.substr(0, 5), "first");
    std::string error;
    // The same path has just loaded as a Tune, so what fails here is the requested type and not
    // the file. The message repeats the path as it was asked for.
    EXPECT_EQ(Resources::Load<Unregistered>("texts/Notes", &error), nullptr);
    EXPECT_EQ(error, "cannot load \"texts/Notes\": there is no loader for Unregistered");
}

// A plain TEST, without the fixture and its world: there are no frames to wait for, so the request
// is already done when LoadAsync returns. The types and the root therefore have to be set up by
// hand.
TEST(ResourcesWithoutWorld, AnAsyncLoadFinishesAtOnce) {
    RegisterContentTestTypes();
    Resources::SetRoot(FixtureContent());
    auto req = Resources::LoadAsync<GameConfig>("data/GameConfig");
    ASSERT_TRUE(req->isDone());
    ASSERT_NE(req->asset<GameConfig>(), nullptr) << req->error();
    // The cache is static and outlives this test, so it is emptied for whichever test runs next.
    Resources::UnloadAll();
}

// The inner block ends the world while the load is under way. req and calls are declared outside
// it so that they can still be inspected afterwards.
TEST(ResourcesWorldEnd, PendingLoadsEndWithTheWorldWithoutCallingBack) {
    RegisterContentTestTypes();
    std::shared_ptr<engine::ResourceRequest> req;
    int calls = 0;
    {
        engine::testing::World world;
        Resources::SetRoot(FixtureContent());
        req = Resources::LoadAsync<GameConfig>("data/GameConfig");
        req->completed.Add([&](engine::ResourceRequest*) { ++calls; });
        // One Step leaves the load unfinished, which needs asyncFrames to be above 1 here. With 1
        // the request would complete and call back before the world ended.
        world.Step();
    }
    EXPECT_TRUE(req->isDone());
    // The abandoned request is closed as failed, so code that polls isDone does not wait forever
    // for a world that is gone.
    EXPECT_TRUE(req->failed());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Resources::pendingCount(), 0);
    // A new world loads as before.
    engine::testing::World next;
    // Loads the asset whose request was just cut off, to show that the ended world left nothing
    // behind that blocks a new request for the same path.
    auto again = Resources::LoadAsync<GameConfig>("data/GameConfig");
    next.Step(Resources::asyncFrames);
    EXPECT_TRUE(again->isDone());
    EXPECT_NE(again->asset<GameConfig>(), nullptr);
    Resources::UnloadAll();
}

}  // namespace
}  // namespace contenttest
