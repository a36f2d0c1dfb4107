// The texts of the real start-up scene: every key the scene and the code ask for has a text in
// every shipped language, each label fits its box in each of them, and the language chosen in
// the settings popup changes what the main screen shows at once and is kept.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/render/FontAtlasMetrics.h"
#include "engine/ui/FontMetrics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameUIManager.h"
#include "game/localization/LocalizedText.h"
#include "game/ui/framework/UIToggle.h"
#include "game/ui/screens/UIMainScreen.h"
#include "tests/game/core/FlowFixture.h"

namespace {

namespace fs = std::filesystem;
using game::LocalizedManager;
using nlohmann::json;

// Tests the shipped texts at two levels. The ShippedTexts tests never start the game: they read
// scenes, sources and tables from disk, gather the keys in use with KeysIn and a regular
// expression, and hold them against Tables(). The MainSceneTexts tests load the real main scene;
// two of them drive it with synthetic taps and compare what Visible or TextAt reads before and
// after, and the last one measures labels. Objects are found by their scene path, built from the
// constants here, so renaming an object in the scene means changing it here too.
const std::string kMain = "Canvas/UIRoot/MainScreen";
// The popup is a child of the main screen, so Visible(kMain) also gathers the popup's labels while
// it is open.
const std::string kPopup = kMain + "/SettingsPopup";
const std::string kBox = kPopup + "/Box";

// A file that cannot be opened reads as an empty string, on which json::parse throws, so an
// unreadable table or catalog fails its test.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Maps the language code to its table, the code being the file name without its extension:
// "fr.json" becomes "fr". The files are read directly, not through LocalizedManager, so the
// English fallback cannot cover a gap.
std::map<std::string, json> Tables() {
    std::map<std::string, json> out;
    for (const auto& e : fs::directory_iterator(fs::path(THRONG_CONTENT_DIR) / "localization"))
        if (e.path().extension() == ".json") out[e.path().stem().string()] = json::parse(Read(e.path()));
    return out;
}

// Keys held by content: labels, switches and loading tips, in every scene and prefab.
void KeysIn(const json& j, std::set<std::string>& keys) {
    if (j.is_object()) {
        if (auto c = j.find("fields"); c != j.end() && c->is_object()) {
            // Only these field names hold text keys. An empty one is a label without a key and is
            // left out, or it would be looked up in the tables.
            for (const char* name : {"key", "keyOn", "keyOff"})
                if (auto f = c->find(name); f != c->end() && f->is_string() && !f->get<std::string>().empty())
                    keys.insert(f->get<std::string>());
            // Tips are a plain list of keys, so the entries are taken as they are; one that is not
            // a string throws and fails the test.
            if (auto tips = c->find("tips"); tips != c->end() && tips->is_array())
                for (const auto& t : *tips) keys.insert(t.get<std::string>());
        }
        // The walk goes on below an object that had fields, since children and components are
        // nested in it. The set absorbs keys met more than once.
        for (const auto& [name, v] : j.items()) KeysIn(v, keys);
    } else if (j.is_array()) {
        for (const auto& v : j) KeysIn(v, keys);
    }
}

TEST(ShippedTexts, EveryKeyTheScenesAndTheCodeUseHasATextInEveryLanguage) {
    std::set<std::string> content;
    for (const auto& e : fs::recursive_directory_iterator(THRONG_CONTENT_DIR)) {
        // The tables hold texts, not uses of keys, so their folder is passed over.
        if (e.path().extension() != ".json" || e.path().parent_path().filename() == "localization") continue;
        KeysIn(json::parse(Read(e.path()), nullptr, true, /*ignore_comments=*/true), content);
    }
    // The code names its keys as literals of the tables' shape: "area_Name".
    std::set<std::string> code;
    // Matches a whole quoted literal with a capital after the underscore: "base_On" is taken,
    // while "stage_", to which an id is added at run time, is not. Stage names are therefore
    // checked in a test of their own.
    const std::regex literal("\"([a-z]+_[A-Z][A-Za-z0-9]*)\"");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(THRONG_SOURCE_DIR) / "game")) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        const std::string src = Read(e.path());
        // The iterators point into src, so it has to be a named string that outlives the loop.
        // Group 1 is the key without its quotes.
        for (std::sregex_iterator m(src.begin(), src.end(), literal), end; m != end; ++m)
            code.insert((*m)[1]);
    }
    // Found where they are known to be, so an empty search cannot pass.
    for (const char* k : {"main_Play", "settings_Language", "base_On", "tip_Traps", "result_Victory"})
        EXPECT_TRUE(content.count(k)) << k << " not found in the scenes";
    for (const char* k : {"base_Level", "ingame_LetsGo", "popup_UpdateTitle", "base_LanguageName"})
        EXPECT_TRUE(code.count(k)) << k << " not found in the code";

    const auto tables = Tables();
    // Keeps the loops below from passing on an empty or half-filled folder.
    ASSERT_GE(tables.size(), 3u);
    const json& english = tables.at("en");
    std::set<std::string> used = content;
    used.insert(code.begin(), code.end());
    for (const auto& [name, value] : english.items())
        used.insert(name);  // nothing English has may go missing
    const std::regex mark("\\{[0-9]\\}");
    // English goes through the same loop, so a key used by a scene but absent from the English
    // table fails as well.
    for (const auto& [lang, table] : tables) {
        for (const std::string& key : used) {
            // This has to end the test, as the next line reads table[key], and indexing a const
            // json by an absent key is undefined.
            ASSERT_TRUE(table.contains(key) && table[key].is_string()) << lang << " has no text for " << key;
            const std::string text = table[key];
            EXPECT_FALSE(text.empty()) << lang << " " << key;
            // A translation keeps every place an argument goes.
            const std::string en = english.value(key, "");
            // Marks may stand in another order in the translation; only their presence is checked.
            // For "{0} and {1}" both "{0}" and "{1}" must turn up somewhere.
            for (std::sregex_iterator m(en.begin(), en.end(), mark), end; m != end; ++m)
                EXPECT_NE(text.find(m->str()), std::string::npos)
                    << lang << " " << key << " lacks " << m->str();
        }
    }
}

// Every stage of the catalog has a name in every language, and the other languages really
// translate it: a French player never reads an English stage name.
TEST(ShippedTexts, EveryStageIsNamedInEveryLanguage) {
    const json catalog = json::parse(Read(fs::path(THRONG_CONTENT_DIR) / "data" / "StagesAsset.json"),
                                     nullptr, true, /*ignore_comments=*/true);
    const json& list = catalog["fields"]["list"];
    // A list that came back empty would skip the loop and pass, hence the lower bound.
    ASSERT_GE(list.size(), 25u);
    const auto tables = Tables();
    const json& english = tables.at("en");
    for (const json& stage : list) {
        const std::string id = stage.value("id", "");
        // Built the same way as the key for a stage name in the game: the id Road1 gives
        // "stage_Road1".
        const std::string key = "stage_" + id;
        ASSERT_TRUE(english.contains(key)) << "no name for " << id;
        // The name stands in two places, the catalog and the English table; this keeps them from
        // drifting apart.
        EXPECT_EQ(english[key], stage.value("name", "")) << "the English name is the catalog's";
        for (const auto& [lang, table] : tables) {
            ASSERT_TRUE(table.contains(key)) << lang << " has no name for " << id;
            if (lang != "en") {
                EXPECT_NE(table[key], english[key]) << lang << " leaves " << id << " in English";
            }
        }
    }
}

// Adds a player's view to the flow fixture: reaching the idle main screen, tapping and reading
// labels. The helpers that use ASSERT must return void, because the macro returns from the
// function it stands in.
struct MainSceneTexts : flow::FlowWorld {
    void TearDown() override {
        // The metrics are installed globally by the label test and must not stay behind to change
        // how later tests measure text.
        engine::FontMetrics::Install(nullptr);
        LocalizedManager::Reload();
    }

    void ToIdle() {
        ASSERT_NE(LoadMain(), nullptr);
        ASSERT_TRUE(UntilState(game::GameState::Idle)) << log->Dump();
        // Reaching Idle is not enough: the main screen may still be playing its opening animation,
        // and the tests need it at rest.
        ASSERT_TRUE(Until(
            [] { return game::GameUIManager::MainScreen()->Status() == game::UIAnimStatus::IsShow; }, 3.0));
    }
    // A finger on the middle of what the player sees there.
    void Tap(const std::string& path) {
        // The tap goes to a point on the screen, not to the object, so whatever lies on top there
        // receives it. The test with the popup's shade depends on this.
        engine::GameObject* g = Find(path);
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->activeInHierarchy()) << path << " is not on screen";
        const engine::Rect r = engine::RectTransform::Of(g)->screenRect();
        engine::SyntheticInput::Tap(r.center());
        engine::SyntheticInput::Play(world);
        // One more frame lets the tap take effect before the caller looks at the result.
        world.Step(1);
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* g = Find(path);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        // A missing label gives a text that names its path, so the comparison fails with a
        // readable message instead of a null access.
        return t ? t->text() : "<no text at " + path + ">";
    }
    // Every label the player can see under `path`, by its path.
    std::map<std::string, std::string> Visible(const std::string& path) {
        std::map<std::string, std::string> out;
        for (const auto& o : world.objects()) {
            const std::string p = PathOf(o.get());
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test. Objects switched off, themselves or through a parent, are not on screen
            // and are skipped.
            if (p.rfind(path, 0) != 0 || !o->activeInHierarchy()) continue;
            if (auto* t = o->GetComponent<engine::Text>(); t && !t->text().empty()) out[p] = t->text();
        }
        return out;
    }
    // Find also returns objects that are switched off, so the popup can be asked for before it has
    // been opened.
    game::UIAnimStatus PopupStatus() { return Find(kPopup)->GetComponent<game::UIAnimation>()->Status(); }
};

// Takes one snapshot of the visible labels in English and one in French with the popup open in
// both, so that they can be compared path by path.
TEST_F(MainSceneTexts, ALanguageChosenInTheSettingsPopupChangesTheScreenAtOnceAndIsKept) {
    ToIdle();
    EXPECT_FALSE(Find(kPopup)->activeInHierarchy()) << "the settings wait behind the gear";
    const auto englishMain = Visible(kMain);
    // at() throws when the path is absent, so a label that is hidden or gone fails the test too.
    EXPECT_EQ(englishMain.at(kMain + "/PlayButton/Label"), "TAP TO PLAY");
    EXPECT_EQ(englishMain.at(kMain + "/Level/Label"), "LEVEL 1");

    Tap(kMain + "/SettingsButton");
    ASSERT_TRUE(Until([&] { return PopupStatus() == game::UIAnimStatus::IsShow; }, 2.0));
    const auto english = Visible(kMain);
    EXPECT_EQ(english.at(kBox + "/Title"), "SETTINGS");
    EXPECT_EQ(english.at(kBox + "/Music/Pill/Status"), "ON");
    EXPECT_TRUE(Find(kBox + "/Languages/en/Selected")->activeInHierarchy());
    EXPECT_EQ(TextAt(kBox + "/Languages/fr/Label"), "Français") << "each language named in itself";

    Tap(kBox + "/Languages/fr");
    // Tap steps a single frame after the touch, so everything read from here on has changed at
    // once, with no waiting.
    EXPECT_EQ(LocalizedManager::language(), "fr");
    const auto french = Visible(kMain);
    EXPECT_EQ(french.at(kMain + "/PlayButton/Label"), "TOUCHE POUR JOUER");
    EXPECT_EQ(french.at(kMain + "/Level/Label"), "NIVEAU 1");
    EXPECT_EQ(french.at(kBox + "/Title"), "RÉGLAGES");
    EXPECT_EQ(french.at(kBox + "/Music/Caption"), "Musique");
    EXPECT_EQ(french.at(kBox + "/Music/Pill/Status"), "OUI");
    EXPECT_TRUE(Find(kBox + "/Languages/fr/Selected")->activeInHierarchy());
    EXPECT_FALSE(Find(kBox + "/Languages/en/Selected")->activeInHierarchy());
    // Nothing stays English but the game's name, the numbers and the languages' own names.
    const std::set<std::string> same = {kMain + "/Title",
                                        kMain + "/Coins/Amount",
                                        kBox + "/Languages/en/Label",
                                        kBox + "/Languages/es/Label",
                                        kBox + "/Languages/fr/Label",
                                        kBox + "/Vibration/Caption"};  // the same word in French
    // Equal counts come first: a label that went blank in French would drop out of the snapshot,
    // as Visible leaves out empty texts.
    ASSERT_EQ(french.size(), english.size());
    for (const auto& [path, text] : english) {
        if (same.count(path)) continue;
        EXPECT_NE(french.at(path), text) << path << " still reads \"" << text << "\"";
    }

    Tap(kBox + "/Close");
    // Closing takes some frames, so the test waits until the object is really off before it reads
    // the screen behind it.
    ASSERT_TRUE(Until([&] { return !Find(kPopup)->activeInHierarchy(); }, 2.0));
    EXPECT_EQ(TextAt(kMain + "/PlayButton/Label"), "TOUCHE POUR JOUER");
    // Kept on disk for the next launch.
    engine::Prefs::Reload();
    EXPECT_EQ(engine::Prefs::GetString(LocalizedManager::kPrefsKey, ""), "fr");
    EXPECT_EQ(Errors(), 0) << log->Dump();
    // A label without a text in the chosen language would have left a warning under this tag.
    EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "[LocalizedManager]")) << log->Dump();
}

TEST_F(MainSceneTexts, ATapBesideTheBoxClosesThePopupAndThePlayPromptStaysUnderIt) {
    ToIdle();
    Tap(kMain + "/SettingsButton");
    ASSERT_TRUE(Until([&] { return PopupStatus() == game::UIAnimStatus::IsShow; }, 2.0));
    // The play prompt lies under the popup's shade: a tap there closes the popup, it does not play.
    Tap(kMain + "/PlayButton");
    // Idle means the tap did not reach the play button, though it was aimed at the button's
    // centre.
    EXPECT_EQ(game::GameStateManager::CurrentState(), game::GameState::Idle);
    ASSERT_TRUE(Until([&] { return !Find(kPopup)->activeInHierarchy(); }, 2.0));
    // The same point as before: now that it starts the game, the earlier tap is shown to have been
    // stopped by the popup and not by a dead button.
    Tap(kMain + "/PlayButton");
    EXPECT_EQ(game::GameStateManager::CurrentState(), game::GameState::Ready)
        << "with the popup gone, it plays";
}

TEST_F(MainSceneTexts, EveryLabelFitsItsBoxInEveryLanguage) {
    // Installed before the scene loads, so its labels are laid out with the font atlas's
    // measurements from the first frame.
    engine::FontMetrics::Install(std::make_shared<engine::FontAtlasMetrics>());
    ASSERT_NE(LoadMain(), nullptr);
    world.Step(2);  // laid out for the 1080 x 1920 canvas
    // One text to try in one label. The pointer belongs to the scene, and the same label may
    // appear in several entries with different keys.
    struct Label {
        engine::Text* text;
        std::string path, key;
        std::vector<std::string> args;
    };
    std::vector<Label> labels;
    // Covers switched-off objects too, so labels on closed popups and other hidden screens are
    // measured as well.
    for (const auto& o : world.objects())
        if (auto* l = o->GetComponent<game::LocalizedText>()) {
            // A LocalizedText may name the Text it fills; otherwise it is the one on the same
            // object.
            auto* t = l->text ? l->text.get() : o->GetComponent<engine::Text>();
            ASSERT_NE(t, nullptr) << PathOf(o.get());
            labels.push_back({t, PathOf(o.get()), l->key, {}});
        }
    ASSERT_GE(labels.size(), 25u);
    // Labels the code fills in, with the longest values they take.
    const std::string ui = "Canvas/UIRoot";
    for (auto [path, key] : std::vector<std::pair<std::string, std::string>>{
             {kMain + "/Level/Label", "base_Level"}, {ui + "/ResultScreen/Panel/Level", "base_Level"}})
        labels.push_back({Find(path)->GetComponent<engine::Text>(), path, key, {"999"}});
    // Each switch shows one of two words, so its label is entered twice and both are measured,
    // whatever the switch is set to.
    for (const char* row : {"Music", "Sound", "Vibration"})
        for (const char* key : {"base_On", "base_Off"})
            labels.push_back({Find(kBox + "/" + row + "/Pill/Status")->GetComponent<engine::Text>(),
                              kBox + "/" + row + "/Pill/Status",
                              key,
                              {}});
    for (const char* code : {"en", "es", "fr"})
        labels.push_back({Find(kBox + "/Languages/" + code + "/Label")->GetComponent<engine::Text>(),
                          kBox + "/Languages/" + code + "/Label",
                          "base_LanguageName",
                          {}});

    for (const std::string& lang : LocalizedManager::Languages()) {
        ASSERT_TRUE(LocalizedManager::language(lang));
        for (const Label& l : labels) {
            // These labels show a language's own name whatever language is chosen. The code is
            // read from the path: ".../Languages/fr/Label" has the parent "fr", which gives
            // "Français".
            const bool ownName = l.path.find("/Languages/") != std::string::npos;
            const std::string text = ownName
                                         ? LocalizedManager::NameOf(fs::path(l.path).parent_path().filename())
                                     : l.args.empty() ? LocalizedManager::Key(l.key)
                                                      : LocalizedManager::Format(l.key, {l.args[0]});
            // Written straight into the label, over what the scene put there, so that the layout
            // read next is for this text.
            l.text->text(text);
            const engine::TextLayout layout = l.text->layout();
            EXPECT_FALSE(layout.truncated)
                << lang << " " << l.path << ": \"" << text << "\" runs out of its box";
            EXPECT_FALSE(layout.splitWord) << lang << " " << l.path << ": \"" << text << "\" breaks a word";
            // The size checked is the one the layout ended up with, so a text that fits only by
            // becoming tiny fails as well.
            EXPECT_GE(layout.fontSize, 20.0f)
                << lang << " " << l.path << ": \"" << text << "\" is too small to read";
        }
    }
}

}  // namespace
