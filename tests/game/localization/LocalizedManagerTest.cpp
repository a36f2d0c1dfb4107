// Texts by key: the shipped tables, falling back to English and then to the key, warning once,
// and the chosen language kept for the next launch.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "game/localization/LocalizedManager.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using game::LocalizedManager;

namespace {

class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_ / "data");
        engine::Prefs::Reload();
        LocalizedManager::Reload();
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
        fs::create_directories(dir_ / "content" / "localization");
        for (auto& [name, text] : files) std::ofstream(dir_ / "content" / "localization" / name) << text;
        engine::Paths::SetContentDir(dir_ / "content");
        LocalizedManager::Reload();
    }

    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log_;
};

TEST_F(Texts, EveryShippedLanguageHasEveryKeyTheGameAsksFor) {
    const std::vector<std::string> languages = LocalizedManager::Languages();
    ASSERT_GE(languages.size(), 2u);
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    EXPECT_EQ(LocalizedManager::language(), "en") << "English before any choice";
    const char* keys[] = {"base_Loading", "base_PleaseWait", "base_DownloadFirstTime", "base_DownloadTimeOut",
                          "base_PleaseCheckYourInternetConnection", "base_SomethingWrongs", "base_On", "base_Off",
                          "base_MusicOn", "base_MusicOff", "base_SoundOn", "base_SoundOff", "base_VibrateOn",
                          "base_VibrateOff"};
    std::map<std::string, std::string> english;
    for (const std::string& lang : languages) {
        ASSERT_TRUE(LocalizedManager::language(lang)) << lang;
        // Read the table itself too: a key answered by the English fallback is still missing here.
        std::ifstream in(engine::Paths::ContentDir() / "localization" / (lang + ".json"));
        const auto table = nlohmann::json::parse(in);
        for (const char* key : keys) {
            EXPECT_TRUE(table.contains(key)) << lang << " lacks " << key;
            const std::string text = LocalizedManager::Key(key);
            EXPECT_FALSE(text.empty()) << lang << " " << key;
            EXPECT_NE(text, key) << lang << " " << key;
            if (lang == "en") english[key] = text;
            else EXPECT_NE(text, english[key]) << lang << " " << key << " is not translated";
        }
    }
    EXPECT_FALSE(log_->Contains(engine::LogLevel::Warning, "")) << log_->Dump();
}

TEST_F(Texts, MissingTextsFallBackToEnglishThenToTheKeyWithOneWarning) {
    Tables({{"en.json", R"({"play": "Play", "quit": "Quit"})"},
            {"xx.json", R"({"play": "Jouer"})"},
            {"broken.json", R"({"play": )"}});
    ASSERT_TRUE(LocalizedManager::language("xx"));
    struct Case {
        const char* key;
        const char* text;
    };
    for (const Case& c : {Case{"play", "Jouer"}, Case{"quit", "Quit"}, Case{"nowhere", "nowhere"}})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(LocalizedManager::Key(c.key), c.text) << c.key;
    EXPECT_EQ(log_->Count(engine::LogLevel::Warning, "nowhere"), 1) << log_->Dump();
    EXPECT_TRUE(LocalizedManager::HasKey("quit"));
    EXPECT_FALSE(LocalizedManager::HasKey("nowhere"));

    for (const char* bad : {"broken", "zz", "../content/localization/en", ""}) {
        EXPECT_FALSE(LocalizedManager::language(bad)) << bad;
        EXPECT_EQ(LocalizedManager::language(), "xx") << bad << ": the language stays";
    }
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "broken.json is damaged")) << log_->Dump();
}

TEST_F(Texts, TheChoiceIsKeptForTheNextLaunch) {
    std::vector<std::string> heard;
    auto ear = engine::Delegate<void(const std::string&)>([&](const std::string& c) { heard.push_back(c); });
    LocalizedManager::OnLanguageChanged.Add(ear);
    ASSERT_TRUE(LocalizedManager::language("fr"));
    ASSERT_TRUE(LocalizedManager::language("fr"));
    EXPECT_EQ(heard, std::vector<std::string>{"fr"}) << "told once, for a real change";
    LocalizedManager::OnLanguageChanged.Remove(ear);

    // A restart: preferences and tables read again from disk.
    engine::Prefs::Reload();
    LocalizedManager::Reload();
    EXPECT_EQ(LocalizedManager::language(), "fr");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Chargement");

    // A stored language this build does not have reads as English.
    engine::Prefs::SetString(LocalizedManager::kPrefsKey, "tlh");
    LocalizedManager::Reload();
    EXPECT_EQ(LocalizedManager::language(), "en");
    EXPECT_EQ(LocalizedManager::Key("base_Loading"), "Loading");
}

}  // namespace
