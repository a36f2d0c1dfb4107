// Scratch folders: every test that writes files gets one nobody else has, and it goes afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/testing/ScratchDir.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using engine::testing::ScratchDir;
using engine::testing::ScratchForThisTest;

namespace {

TEST(ScratchDir, TwoForTheSameTestNeverShareAFolder) {
    const ScratchDir a = ScratchForThisTest();
    const ScratchDir b = ScratchForThisTest();
    EXPECT_NE(a.path(), b.path());
    for (const ScratchDir* d : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(d->path()));
        EXPECT_TRUE(fs::is_empty(d->path())) << "made fresh";
        EXPECT_EQ(d->path().parent_path(), fs::temp_directory_path());
        EXPECT_NE(d->path().filename().string().find("ScratchDir-TwoForTheSameTestNeverShareAFolder"),
                  std::string::npos)
            << d->path();
    }
    // Many at once from several threads, as a fixture and its helpers might make them.
    std::vector<std::vector<fs::path>> made(6);
    {
        std::vector<std::thread> threads;
        // Sized before the threads start, and thread t touches just held[t] and made[t], so no
        // lock is needed. The folders stay owned until the block ends, so all 150 exist side by
        // side.
        std::vector<std::vector<std::optional<ScratchDir>>> held(made.size());
        for (std::size_t t = 0; t < made.size(); ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 25; ++i) {
                    held[t].emplace_back(std::in_place, "Same-Label");
                    made[t].push_back(held[t].back()->path());
                }
            });
        // Joining has to come before the block ends: destroying a joinable std::thread calls
        // std::terminate, and held must not go while threads still fill it.
        for (auto& th : threads) th.join();
    }
    std::set<fs::path> distinct;
    for (const auto& list : made)
        for (const fs::path& p : list) {
            distinct.insert(p);
            EXPECT_FALSE(fs::exists(p)) << "removed with its owner: " << p;
        }
    EXPECT_EQ(distinct.size(), made.size() * 25);
}

TEST(ScratchDir, AFolderAlreadyThereIsSteppedOverAndLeftAlone) {
    const ScratchDir base = ScratchForThisTest();
    fs::path first;
    {
        // Made just to learn the name the class gives this label; the folder is gone again when
        // the block ends.
        const ScratchDir probe("Same", base);
        first = probe.path();
    }
    // What the next few would be called, already taken by someone else (a crashed run, say).
    const std::string name = first.filename().string();
    // Splits the name after its last dash into a stem and a number. A name ending in -12 gives n =
    // 12, and the loop then takes the names ending in -13 to -17.
    const std::string stem = name.substr(0, name.rfind('-') + 1);
    const unsigned n = static_cast<unsigned>(std::stoul(name.substr(stem.size())));
    std::set<fs::path> taken;
    for (unsigned k = n + 1; k <= n + 5; ++k) {
        const fs::path p = base / (stem + std::to_string(k));
        fs::create_directory(p);
        std::ofstream(p / "theirs.txt") << "keep";
        taken.insert(p);
    }
    {
        const ScratchDir next("Same", base);
        EXPECT_EQ(taken.count(next.path()), 0u) << next.path();
        EXPECT_TRUE(fs::is_empty(next.path()));
    }
    // Checked after next has removed itself, so both its making and its removal must have spared
    // these folders.
    for (const fs::path& p : taken) EXPECT_TRUE(fs::exists(p / "theirs.txt")) << p;
}

TEST(ScratchDir, GoesWithEverythingInItEvenAReadOnlyFolder) {
    fs::path kept;
    {
        const ScratchDir dir = ScratchForThisTest();
        kept = dir.path();
        fs::create_directories(dir / "a" / "b");
        std::ofstream(dir / "a" / "b" / "GameData.gd") << "data";
        // Filled first, because mode 0500 below takes away write permission, and removing an entry
        // needs that permission on the folder holding it. Unless the test runs as root, both
        // locked and the outer folder have to be made writable again before they can be emptied.
        fs::create_directory(dir / "locked");
        std::ofstream(dir / "locked" / "prefs.json") << "{}";
        ::chmod((dir / "locked").c_str(), 0500);
        ::chmod(dir.path().c_str(), 0500);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchDir, AMovedFolderHasOneOwner) {
    std::optional<ScratchDir> first(std::in_place, "Moved");
    const fs::path p = first->path();
    ScratchDir second(std::move(*first));
    // Runs the destructor of the moved-from object, which still exists inside the optional.
    first.reset();
    EXPECT_TRUE(fs::is_directory(p)) << "the moved-from one takes nothing with it";
    EXPECT_EQ(second.path(), p);
}

TEST(ScratchDir, AnyLabelMakesOneFolderRightInTheBase) {
    const ScratchDir base = ScratchForThisTest();
    // Labels with path separators, control characters, nothing at all, parent steps and bytes that
    // are not UTF-8. An equal parent path shows that no part of the label was taken as a
    // directory.
    for (const char* label : {"Table/Clocks.Scaled/0", "a b\tc", "", "..", "../../etc", "x/../../y",
                              "\xff\xfe", "Suite.Case/half speed  # GetParam() = {0.5}"}) {
        const ScratchDir d(label, base);
        EXPECT_EQ(d.path().parent_path(), base.path()) << label;
        EXPECT_TRUE(fs::is_directory(d.path())) << label;
        EXPECT_EQ(d.path().filename().string().rfind("throng-", 0), 0u) << d.path();
    }
    const ScratchDir longOne(std::string(400, 'x'), base);
    EXPECT_TRUE(fs::is_directory(longOne.path())) << "a long name is cut to fit a path component";
}

TEST(ScratchDir, ABaseThatIsNotThereIsAClearError) {
    const ScratchDir base = ScratchForThisTest();
    try {
        const ScratchDir d("Nowhere", base / "missing");
        // Reached only when no exception came; one of another type leaves the test body and is
        // reported by googletest as a failure.
        ADD_FAILURE() << "made " << d.path();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((base / "missing").string()), std::string::npos) << e.what();
    }
}

}  // namespace
