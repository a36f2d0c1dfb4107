// Feeds arbitrary text to the content loader as a scene, a prefab and a data asset, in a world
// installed as the game installs itself (every component and asset type registered) over the
// shipped content folder, for the prefabs and assets a file names. A file either loads (its
// objects are made, woken and destroyed again) or is refused with a message; nothing else.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Boot.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/data/ConfigAsset.h"
#include "game/data/StagesAsset.h"

namespace {
// Never destroyed: the game's world goes before the engine's statics, and at exit here nothing
// would keep that order.
engine::World* g_world = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::ConsoleEnabled(false);
    engine::Paths::SetContentDir(THRONG_CONTENT_DIR);
    g_world = new engine::World("Main");
    // The game's own installation, headless, without its start-up scene.
    app::Boot(*g_world, {true, false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = engine::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    engine::Random::InitState(3);
    std::string error;

    engine::Scene* scene = g_world->NewScene("Fuzz");
    const bool loaded = engine::LoadSceneJson(doc, "fuzz.json", *scene, error);
    if (!loaded && error.empty()) std::abort();  // a refusal always says why
    g_world->DiscardScene(scene);

    error.clear();
    if (auto prefab = engine::JsonPrefab::FromJson(doc, "fuzz.json", error)) {
        engine::Scene* holder = g_world->NewScene("FuzzPrefab");
        g_world->SetActiveScene(holder);
        prefab->Instantiate();
        g_world->DiscardScene(holder);
        prefab->Release();
    } else if (error.empty()) {
        std::abort();
    }

    const auto asset = game::AssetJson::parse(data, data + size, nullptr, false);
    error.clear();
    if (!game::ConfigAsset::FromJson(asset, "fuzz.json", error) && error.empty()) std::abort();
    error.clear();
    if (!game::StagesAsset::FromJson(asset, "fuzz.json", error) && error.empty()) std::abort();
    return 0;
}
