/*
 * Loads the stage catalog from JSON, picks which stage is played next and copies out the progress
 * a save keeps. FromJson or AddAllStages fills the list; GetRandom, Next and GetStageByIndex then
 * choose an entry from it and make it current. Entries are shared pointers, so unlocking a chosen
 * stage or clearing its progress point changes the catalog's own stage. When nothing fits, the
 * selectors leave the current stage as it was and return it.
 */
#include "game/data/StagesAsset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/data/AssetJsonReader.h"
#include "game/data/GameConfig.h"
#include "game/data/ItemExtend.h"

namespace game {

namespace {

// Pairs each JSON key with the StageData member it fills, for the entries of "list" in FromJson. A
// new member needs a row here to be loaded, and separately a line in stageSaveList to be saved.
const AssetField<StageData> kStageFields[] = {
    {"name", &StageData::name},
    {"id", &StageData::id},
    {"idThumb", &StageData::idThumb},
    {"index", &StageData::index},
    {"description", &StageData::description},
    {"unlockType", &StageData::unlockType},
    {"unlockPrice", &StageData::unlockPrice},
    {"isUnlocked", &StageData::isUnlocked},
    {"isSelected", &StageData::isSelected},
    {"count", &StageData::count},
    {"countHit", &StageData::countHit},
    {"unlockPay", &StageData::unlockPay},
    {"processIndex", &StageData::processIndex},
    {"totalPlay", &StageData::totalPlay},
    {"star", &StageData::star},
    {"process", &StageData::process},
    {"score", &StageData::score},
    {"combo", &StageData::combo},
    {"time", &StageData::time},
    {"totalTimePlay", &StageData::totalTimePlay},
    {"totalRestart", &StageData::totalRestart},
    {"totalReborn", &StageData::totalReborn},
    {"totalPass", &StageData::totalPass},
    {"totalFail", &StageData::totalFail},
    {"totalComplete", &StageData::totalComplete},
    {"unlockBy", &StageData::unlockBy},
};

// A 128-bit sort key from the game's seeded stream.
using ShuffleKey = std::array<std::uint32_t, 4>;

// Advances the shared stream by four numbers per key. Braced initialisers are evaluated left to
// right, so the same stream state gives the same key.
ShuffleKey DrawKey() {
    engine::Rng& rng = engine::Random::stream();
    return {rng.NextU32(), rng.NextU32(), rng.NextU32(), rng.NextU32()};
}

}  // namespace

// Supplies the user's level and the shared config to the overload below. With no config set, a
// default-constructed one local to this call stands in.
StagesAsset::Item StagesAsset::GetRandom() {
    GameConfig* config = ItemExtend::config();
    GameConfig fresh;
    return GetRandom(ItemExtend::userLevel(), config ? *config : fresh);
}

StagesAsset::Item StagesAsset::GetRandom(int level, GameConfig& config) {
    Item chosen;
    if (level < config.easyStage()) {
        // Must come before the clamp: an empty list would give last = -1, and std::clamp is
        // undefined when its upper bound is below its lower.
        if (list.empty()) return Current();
        const int last = static_cast<int>(list.size()) - 1;
        // With 5 stages and an easyStage of 10, level 7 is clamped to position 4, the last stage;
        // a negative level gives position 0. This is the position in the list, not the stage's
        // index field.
        chosen = list[static_cast<std::size_t>(std::clamp(level, 0, last))];
    } else {
        const int start = config.randomStageStart();
        std::vector<std::pair<ShuffleKey, Item>> drawn;
        // One key is drawn per eligible stage, in list order, so the number of eligible stages
        // decides how far the random stream moves.
        for (const Item& stage : list)
            if (stage && stage->index >= start) drawn.emplace_back(DrawKey(), stage);
        // The stage with the smallest key wins. Only keys are compared, so equal keys keep catalog
        // order and the result never depends on pointer values.
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!drawn.empty()) {
            chosen = drawn.front().second;
            chosen->processIndex = 0;
        }
    }
    // Reached with nothing chosen when no stage has a high enough index, or when the chosen list
    // slot is null.
    if (!chosen) return Current();
    chosen->isUnlocked = true;
    Current(chosen);
    return Current();
}

std::vector<StageSaveData> StagesAsset::stageSaveList() const {
    std::vector<StageSaveData> out;
    for (const Item& stage : list) {
        // A stage still locked is kept once something has been paid towards it, so that payment is
        // not lost from the save.
        if (!stage || !(stage->isUnlocked || stage->unlockPay > 0)) continue;
        // A separate copy, so later changes to the catalog do not reach it. The id ties it to its
        // stage; name, description and price are not copied.
        StageSaveData s;
        s.id = stage->id;
        s.isUnlocked = stage->isUnlocked;
        s.isSelected = stage->isSelected;
        s.count = stage->count;
        s.unlockPay = stage->unlockPay;
        s.processIndex = stage->processIndex;
        s.totalPlay = stage->totalPlay;
        s.star = stage->star;
        s.process = stage->process;
        s.score = stage->score;
        s.combo = stage->combo;
        s.time = stage->time;
        s.totalTimePlay = stage->totalTimePlay;
        s.totalRestart = stage->totalRestart;
        s.totalReborn = stage->totalReborn;
        s.totalFail = stage->totalFail;
        s.totalComplete = stage->totalComplete;
        out.push_back(std::move(s));
    }
    return out;
}

StagesAsset::Item StagesAsset::Next() {
    const Item now = Current();
    // Without a current stage, -1 lets index 0 qualify. The search does not wrap round: past the
    // highest unlocked index, the current stage stays.
    const int after = now ? now->index : -1;
    if (Item next = FirstWhere([&](const StageData& s) { return s.isUnlocked && s.index > after; }))
        Current(next);
    return Current();
}

StagesAsset::Item StagesAsset::GetStageByIndex(int index) {
    // Matches the index field, which can differ from the list position when AddAllStages has
    // skipped an entry.
    if (Item stage = FirstWhere([&](const StageData& s) { return s.index == index; })) {
        stage->isUnlocked = true;
        Current(stage);
    }
    return Current();
}

void StagesAsset::ResetData() {
    // The base reset runs first, then the play counters that belong to stages are cleared.
    BaseAsset<StageData>::ResetData();
    for (const Item& stage : list) {
        if (!stage) continue;
        stage->totalComplete = 0;
        stage->totalFail = 0;
        stage->totalPlay = 0;
        stage->totalReborn = 0;
        stage->totalRestart = 0;
        stage->totalTimePlay = 0;
        stage->process = 0;
        stage->score = 0;
        stage->star = 0;
        stage->combo = 0;
        stage->time = 0;
    }
}

void StagesAsset::AddAllStages() {
    // The old stages are dropped and new ones built, so progress held in the previous entries is
    // not carried over.
    list.clear();
    for (std::size_t i = 0; i < allSceneStages.size(); ++i) {
        // Caught per entry, so one bad scene is logged and skipped while the rest are still added.
        // Names and indexes follow the scene's position: if the second of three fails, "Stage 1"
        // and "Stage 3" remain, with indexes 0 and 2.
        try {
            // The stem drops folder and extension: "scenes/Stage1.json" becomes "Stage1".
            const std::string scene = std::filesystem::path(allSceneStages[i]).stem().string();
            if (scene.empty()) throw std::runtime_error("the scene is missing");
            auto stage = std::make_shared<StageData>();
            stage->name = "Stage " + std::to_string(i + 1);
            stage->id = scene;
            stage->index = static_cast<int>(i);
            stage->unlockType = UnlockType::Star;
            stage->unlockBy = UnlockType::Star;
            stage->unlockPrice = 1;
            list.push_back(std::move(stage));
        } catch (const std::exception& e) {
            // There is no stack trace to give here; where it failed is enough to find the entry.
            engine::Log::Error("AddAllStages: " + std::to_string(i) + " " + e.what() +
                               " at StagesAsset::AddAllStages");
        }
    }
}

std::shared_ptr<StagesAsset> StagesAsset::FromJson(const AssetJson& doc, const std::string& file,
                                                   std::string& error) {
    AssetJsonReader reader(file);
    auto asset = std::make_shared<StagesAsset>();
    // Copies the reader's message out and yields a null pointer, so a half-filled asset is never
    // returned. Call it only after the reader has recorded a failure.
    auto fail = [&] {
        error = reader.error();
        return nullptr;
    };
    const AssetJson* fields = reader.Fields(doc, "StagesAsset");
    if (!fields) return fail();
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        const std::string& key = it.key();
        const AssetJson& value = it.value();
        if (key == "useRandom") {
            if (!reader.Read(value, key, asset->useRandom)) return fail();
        } else if (key == "allSceneStages") {
            if (!reader.ExpectArray(value, key)) return fail();
            for (std::size_t i = 0; i < value.size(); ++i) {
                std::string scene;
                if (!reader.Read(value[i], AssetJsonReader::Join(key, i), scene)) return fail();
                asset->allSceneStages.push_back(std::move(scene));
            }
        } else if (key == "list") {
            if (!reader.ExpectArray(value, key)) return fail();
            // Maps each id to the position where it first appeared, so a duplicate can be reported
            // with the entry it clashes with.
            std::map<std::string, std::size_t> seen;
            for (std::size_t i = 0; i < value.size(); ++i) {
                const std::string at = AssetJsonReader::Join(key, i);
                auto stage = std::make_shared<StageData>();
                if (!reader.ReadFields(value[i], at, kStageFields, *stage)) return fail();
                // Saves find their stage by id and the id names the scene: it must be there, once.
                const std::string id = stage->id.value_or(std::string());
                // A missing id and an empty one are treated alike.
                if (id.empty()) {
                    reader.Fail(AssetJsonReader::Join(at, "id"), "a stage needs the id of its scene");
                    return fail();
                }
                // emplace leaves an existing key untouched, so for the same id at positions 0 and
                // 3 the error is placed at 3 and names 0.
                if (auto [was, fresh] = seen.emplace(id, i); !fresh) {
                    reader.Fail(AssetJsonReader::Join(at, "id"), "\"" + id + "\" is already the id of " +
                                                                     AssetJsonReader::Join(key, was->second));
                    return fail();
                }
                asset->list.push_back(std::move(stage));
            }
        } else {
            // Unknown keys are errors, so a misspelt field name fails the load instead of being
            // ignored.
            reader.Fail(key, "no such field");
            return fail();
        }
    }
    return asset;
}

}  // namespace game
