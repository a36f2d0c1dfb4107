// Texts by key: the shipped tables, falling back to English and then to the key, warning once,
// and the chosen language kept for the next launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/data/StageData.h"
#include "game/localization/LocalizedManager.h"
#include "game/localization/LocalizedText.h"
#include "game/ui/framework/StageName.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using game::LocalizedManager;

namespace {

// Exercises text lookup, the language choice, label updates, argument filling, upper-casing and
// stage names, on the shipped tables or on small ones written for a single test. SetUp points the
// persistent data at a scratch folder before it reloads the preferences and then the manager, so a
// choice saved elsewhere cannot leak in. A test that needs known texts calls Tables first, which
// swaps the content folder and reloads again. The manager, the preferences and the paths are
// global, which is why both SetUp and TearDown touch them. The log capture lets a test count
// warnings as well as compare texts.
class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_ / "data");
        engine::Prefs::Reload();
        LocalizedManager::Reload();
        // Several tests provoke warnings on purpose; the console is silenced for them while log_
        // still collects what they assert on.
        engine::Log::ConsoleEnabled(false);
    }
    void TearDown() override {
        engine::Log::ConsoleEnabled(true);
        LocalizedManager::Reload();
        engine::Prefs::Reload();
        engine::Paths::Reset();
    }
    // A content folder of our own with these tables.
    void Tables(std::initializer_list<std::pair<const char*, const char*>> files) {
        // An ofstream does not create folders, so without this the writes below would fail without
        // a word.
        fs::create_directories(dir_ / "content" / "localization");
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before Reload reads it.
        for (auto& [name, text] : files) std::ofstream(dir_ / "content" / "localization" / name) << text;
        engine::Paths::SetContentDir(dir_ / "content");
        LocalizedManager::Reload();
    }

    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log_;
};

// Checks each key twice, in the JSON file itself and through Key(), because the lookup alone would
// hide a gap behind the English text.
TEST_F(Texts, EveryShippedLanguageHasEveryKeyTheGameAsksFor) {
    const std::vector<std::string> languages = LocalizedManager::Languages();
    ASSERT_GE(languages.size(), 2u);
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    EXPECT_EQ(LocalizedManager::language(), "en") << "English before any choice";
    const char* keys[] = {"base_Loading",
                          "base_PleaseWait",
                          "base_DownloadFirstTime",
                          "base_DownloadTimeOut",
                          "base_PleaseCheckYourInternetConnection",
                          "base_SomethingWrongs",
                          "base_On",
                          "base_Off",
                          "base_MusicOn",
                          "base_MusicOff",
                          "base_SoundOn",
                          "base_SoundOff",
                          "base_VibrateOn",
                          "base_VibrateOff"};
    std::map<std::string, std::string> english;
    for (const std::string& lang : languages) {
        // Key() answers in the current language, so the loop has to stop if the switch is refused;
        // otherwise it would test the previous language under this one's name.
        ASSERT_TRUE(LocalizedManager::language(lang)) << lang;
        // Read the table itself too: a key answered by the English fallback is still missing here.
        std::ifstream in(engine::Paths::ContentDir() / "localization" / (lang + ".json"));
        const auto table = nlohmann::json::parse(in);
        for (const char* key : keys) {
            EXPECT_TRUE(table.contains(key)) << lang << " lacks " << key;
            const std::string text = LocalizedManager::Key(key);
            EXPECT_FALSE(text.empty()) << lang << " " << key;
            // A key without a text comes back as itself, so getting the key here means nothing was
            // found.
            EXPECT_NE(text, key) << lang << " " << key;
            if (lang == "en")
                english[key] = text;
            else
                EXPECT_NE(text, english[key]) << lang << " " << key << " is not translated";
        }
    }
    EXPECT_FALSE(log_->Contains(engine::LogLevel::Warning, "")) << log_->Dump();
}

// With "xx" chosen, "play" is found there, "quit" only in English, and "nowhere" in neither, so
// the three keys walk the whole fallback chain.
TEST_F(Texts, MissingTextsFallBackToEnglishThenToTheKeyWithOneWarning) {
    Tables({{"en.json", R"({"play": "Play", "quit": "Quit"})"},
            {"xx.json", R"({"play": "Jouer"})"},
            {"broken.json", R"({"play": )"}});
    ASSERT_TRUE(LocalizedManager::language("xx"));
    struct Case {
        const char* key;
        const char* text;
    };
    // Each key is asked for three times, so that the count below can tell one warning per key from
    // one per lookup.
    for (const Case& c : {Case{"play", "Jouer"}, Case{"quit", "Quit"}, Case{"nowhere", "nowhere"}})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(LocalizedManager::Key(c.key), c.text) << c.key;
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "nowhere"), 1) << log_->Dump();
    // "quit" is missing from "xx", the current language, and still counts as present: HasKey takes
    // the English table into account.
    EXPECT_TRUE(LocalizedManager::HasKey("quit"));
    EXPECT_FALSE(LocalizedManager::HasKey("nowhere"));

    // A table cut off in the middle, a code with no file, a code shaped like a path, and no code
    // at all: the setter must return false for each and leave "xx" in force.
    for (const char* bad : {"broken", "zz", "../content/localization/en", ""}) {
        EXPECT_FALSE(LocalizedManager::language(bad)) << bad;
        EXPECT_EQ(LocalizedManager::language(), "xx") << bad << ": the language stays";
    }
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "broken.json is damaged")) << log_->Dump();
}

TEST_F(Texts, TheChoiceIsKeptForTheNextLaunch) {
    std::vector<std::string> heard;
    // The delegate is kept in a variable so that the same one can be handed to Remove. It writes
    // to a local vector by reference, so it must be taken off before the test returns.
    auto ear = engine::Delegate<void(const std::string&)>([&](const std::string& c) { heard.push_back(c); });
    LocalizedManager::OnLanguageChanged.Add(ear);
    ASSERT_TRUE(LocalizedManager::language("fr"));
    // Choosing the current language again succeeds but is no change, so the listener must not hear
    // a second "fr".
    ASSERT_TRUE(LocalizedManager::language("fr"));
    EXPECT_EQ(heard, std::vector<std::string>{"fr"}) << "told once, for a real change";
    LocalizedManager::OnLanguageChanged.Remove(ear);

    // A restart: preferences and tables read again from disk.
    engine::Prefs::Reload();
    // The preferences come first: the manager takes the stored language from them when it reloads.
    LocalizedManager::Reload();
    EXPECT_EQ(LocalizedManager::language(), "fr");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Chargement");

    // A stored language this build does not have reads as English.
    engine::Prefs::SetString(LocalizedManager::kPrefsKey, "tlh");
    // The code was written straight into the preferences, past the manager's own check, so it is
    // met only now, on reload.
    LocalizedManager::Reload();
    EXPECT_EQ(LocalizedManager::language(), "en");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Loading");
}

TEST_F(Texts, ALabelWithAMissingKeyShowsTheKeyAndALabelFollowsTheLanguage) {
    // French lacks "quit" and both tables lack "nowhere", which gives one label for each step of
    // the fallback.
    Tables({{"en.json", R"({"play": "Play", "quit": "Quit"})"}, {"fr.json", R"({"play": "Jouer"})"}});
    engine::testing::World world;
    auto label = [&](const char* name, const char* key) {
        // Built the way the scene loader builds it: fields set, then the object comes alive.
        engine::GameObject& g = world.Spawn(name);
        g.SetActive(false);
        auto& text = g.Add<engine::Text>();
        // A placeholder that matches no expected text, so a label that was never filled in cannot
        // pass.
        text.text("as the scene wrote it");
        g.Add<game::LocalizedText>().key = key;
        g.SetActive(true);
        return &text;
    };
    engine::Text* play = label("Play", "play");
    engine::Text* quit = label("Quit", "quit");
    engine::Text* lost = label("Lost", "nowhere");
    world.Step(1);
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(lost->text(), "nowhere") << "a gap shows on screen, not a blank";
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "missing text for key \"nowhere\""), 1) << log_->Dump();

    // A hidden label catches up when it shows again.
    play->gameObject()->SetActive(false);
    ASSERT_TRUE(LocalizedManager::language("fr"));
    // This label is active, so it was written again during the switch itself; no frame is stepped
    // in between.
    EXPECT_EQ(quit->text(), "Quit") << "French has none: English rather than nothing";
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "\"fr\" has no text for key \"quit\""), 1)
        << log_->Dump();
    // The hidden label was not touched by the switch and still holds the English text.
    EXPECT_EQ(play->text(), "Play");
    play->gameObject()->SetActive(true);
    // Switching the object on refreshes the text at once, again without a step.
    EXPECT_EQ(play->text(), "Jouer");
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "nowhere"), 1) << "reported once, however often shown";
}

// The numbers in the marks choose the argument, so a translation may repeat or reorder them: "{0}
// and {1}, {0}" with a and b gives "a and b, a".
TEST_F(Texts, FormatPutsTheArgumentsWhereTheTranslationWantsThem) {
    Tables({{"en.json", R"({"locked": "{0} is locked!", "pair": "{0} and {1}, {0}"})"},
            {"fr.json", R"({"locked": "{0} est verrouillé !"})"}});
    struct Case {
        const char* language;
        const char* key;
        std::initializer_list<std::string> args;
        const char* text;
    };
    // The last two cases are the edges: with no arguments the marks stay as written, and a missing
    // key comes back as the key with its argument unused.
    for (const Case& c :
         {Case{"en", "locked", {"Stage 2"}, "Stage 2 is locked!"},
          Case{"fr", "locked", {"Stage 2"}, "Stage 2 est verrouillé !"},
          Case{"en", "pair", {"a", "b"}, "a and b, a"},
          Case{"en", "pair", {"{1}", "x"}, "{1} and x, {1}"},  // an argument is not read again
          Case{"en", "pair", {}, "{0} and {1}, {0}"}, Case{"en", "nowhere", {"x"}, "nowhere"}}) {
        ASSERT_TRUE(LocalizedManager::language(c.language));
        EXPECT_EQ(LocalizedManager::Format(c.key, c.args), c.text) << c.language << " " << c.key;
    }
}

TEST_F(Texts, UpperCaseRaisesAccentedLettersToo) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In Unicode é (U+00E9) and É (U+00C9) lie 0x20 apart, as do the other accented pairs here.
    // The same step would turn ÷ (U+00F7) into ×, and the capital of ÿ lies elsewhere, at U+0178,
    // so those two must come through unchanged.
    for (const Case& c :
         {Case{"high score", "HIGH SCORE"}, Case{"récord", "RÉCORD"},
          Case{"à bientôt, ça ira", "À BIENTÔT, ÇA IRA"}, Case{"niño ÿ ÷ 3", "NIÑO ÿ ÷ 3"}, Case{"", ""}})
        EXPECT_EQ(LocalizedManager::Upper(c.in), c.out) << c.in;
}

// The language is never switched here, so each name has to come from the table of the code asked
// for, not from the current one.
TEST_F(Texts, EachLanguageIsNamedInItself) {
    EXPECT_EQ(LocalizedManager::NameOf("en"), "English");
    EXPECT_EQ(LocalizedManager::NameOf("fr"), "Français");
    EXPECT_EQ(LocalizedManager::NameOf("es"), "Español");
    EXPECT_EQ(LocalizedManager::NameOf("zz"), "zz") << "a language without a table reads as its code";
}

}  // namespace

namespace {

TEST_F(Texts, AStageIsNamedFromTheTablesOrElseByTheCatalog) {
    Tables({{"en.json", R"({"stage_Road1": "Road 1"})"}, {"fr.json", R"({"stage_Road1": "Route 1"})"}});
    struct Case {
        const char* language;
        const char* id;  // nullptr: a stage without an id
        const char* catalogName;
        const char* shown;
    };
    // The key is "stage_" plus the id: Road1 finds "stage_Road1" and reads "Route 1" in French,
    // while Road9 has no entry and falls to the catalog name.
    const Case cases[] = {
        {"fr", "Road1", "Road 1", "Route 1"},
        {"en", "Road1", "Road 1", "Road 1"},
        {"fr", "Road9", "Road 9", "Road 9"},  // not in the tables yet: its catalog name, not its key
        {"fr", nullptr, "Nameless", "Nameless"},
    };
    for (const Case& c : cases) {
        // The comparison below has no message of its own; this trace names the failing case.
        SCOPED_TRACE(std::string(c.language) + " " + (c.id ? c.id : "no id"));
        ASSERT_TRUE(LocalizedManager::language(c.language));
        game::StageData stage;
        // Without an id the field keeps its default, which is the state the last case is about.
        if (c.id) stage.id = c.id;
        stage.name = c.catalogName;
        EXPECT_EQ(game::StageName::Of(&stage), c.shown);
    }
    EXPECT_EQ(game::StageName::Of(nullptr), "");
    EXPECT_FALSE(log_->Contains(engine::LogLevel::Warning, "")) << "a stage without a text is no fault";
}

}  // namespace
