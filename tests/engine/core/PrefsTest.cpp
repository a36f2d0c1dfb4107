// Preferences survive a restart, and a damaged file reads as empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/testing/TestWorld.h"
#include "tests/support/CaseNames.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// Runs the preferences against a scratch folder that stands in for the persistent data path. Prefs
// keeps its values in static state: setters change memory, Save writes prefs.json, and Reload
// forgets what is in memory so that the next access reads the file again. Calling Reload is
// therefore how these tests imitate a restart. The path has to be set before the first access, or
// values would come from another folder.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_);
        Prefs::Reload();
    }
    void TearDown() override {
        // Drops values a test left in memory, so that they do not carry over into whatever uses
        // Prefs next.
        Prefs::Reload();
        engine::Paths::Reset();
    }
    // Built before SetUp and destroyed after TearDown, so the folder's object exists for as long
    // as Prefs points to it.
    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    Prefs::SetInt("MusicToggle", 1);
    Prefs::SetFloat("SoundSlider", 0.35f);
    // Quotes and non-ASCII letters check that text is escaped on writing and restored on reading.
    Prefs::SetString("Name", "crowd \"quoted\" ünïcode");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();  // as a new run would
    EXPECT_EQ(Prefs::GetInt("MusicToggle"), 1);
    EXPECT_EQ(Prefs::GetFloat("SoundSlider"), 0.35f) << "floats come back exactly";
    EXPECT_EQ(Prefs::GetString("Name"), "crowd \"quoted\" ünïcode");
    EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(Prefs::GetInt("SoundSlider", -1), -1) << "a value of another type reads as the default";
    for (auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename(), "prefs.json") << "no temporary file is left behind";
}

TEST_F(PrefsTest, UnsavedChangesAreLostButQuitSavesThem) {
    Prefs::SetInt("A", 1);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("A"));
    {
        engine::testing::World world;
        Prefs::SetInt("A", 2);
        // Nothing here calls Save, and the 1 set earlier was lost, so reading 2 after the reload
        // shows that Quit wrote it.
        world.Quit();
    }
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("A"), 2);
}

TEST_F(PrefsTest, DeleteAllAndDeleteKey) {
    Prefs::SetInt("A", 1);
    Prefs::SetInt("B", 2);
    Prefs::DeleteKey("A");
    EXPECT_FALSE(Prefs::HasKey("A"));
    EXPECT_TRUE(Prefs::HasKey("B"));
    Prefs::DeleteAll();
    Prefs::Save();
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("B"));
}

// Contents that cannot be used as a preferences file, from broken JSON to well-formed JSON with
// missing or mistyped entries.
struct DamagedFile {
    const char* name;
    const char* text;
};
void PrintTo(const DamagedFile& c, std::ostream* os) { *os << c.name; }

// PrefsTest already derives from GoogleTest's Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class DamagedPrefs : public PrefsTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedPrefs, ReadAsEmptyWithAWarningAndCanBeSavedAgain) {
    { std::ofstream(dir_ / "prefs.json", std::ios::binary) << GetParam().text; }
    // SetUp's Reload did not read the file yet, so the damage is met at the first HasKey below.
    // The capture must be in place before that call to see the warning.
    engine::ScopedLogCapture log;
    EXPECT_FALSE(Prefs::HasKey("anything"));
    EXPECT_EQ(Prefs::GetInt("MusicToggle", 1), 1);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "damaged")) << log->Dump();
    // A damaged file must not block later saves: the new value replaces it and survives a reload.
    Prefs::SetInt("MusicToggle", 0);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("MusicToggle", 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPrefs,
    ::testing::Values(DamagedFile{"empty", ""}, DamagedFile{"cut short", "{"},
                      DamagedFile{"not JSON", "not json at all"},
                      DamagedFile{"no entries", "{\"version\":1}"},
                      DamagedFile{"a value of the wrong type",
                                  "{\"entries\":{\"a\":{\"type\":\"int\",\"value\":\"x\"}}}"},
                      DamagedFile{"an unknown type", "{\"entries\":{\"a\":{\"type\":\"blob\",\"value\":1}}}"},
                      DamagedFile{"binary junk", "\x01\x02\xff\xfe"}),
    testnames::ByName());

TEST(FileIO, AtomicWriteReplacesWholeOrNotAtAll) {
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    fs::path f = dir / "GameData.gd";
    ASSERT_TRUE(engine::WriteFileAtomic(f, "old"));
    ASSERT_TRUE(engine::WriteFileAtomic(f, "new contents"));
    EXPECT_EQ(*engine::ReadWholeFile(f), "new contents");
    std::string err;
    // The target's folder is not created on demand. The write fails with a message and leaves the
    // other file as it was.
    EXPECT_FALSE(engine::WriteFileAtomic(dir / "missing-folder" / "x.gd", "data", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(*engine::ReadWholeFile(f), "new contents");
    EXPECT_FALSE(engine::ReadWholeFile(dir / "nope", &err));
    EXPECT_EQ(err, "not found");
}

}  // namespace
