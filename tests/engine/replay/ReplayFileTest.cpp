// The replay file: what goes in comes back exactly (frame lengths and positions to the last bit,
// data files byte for byte), and a file that is not whole is refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/replay/ReplayFile.h"
#include "tests/support/ScratchForThisTest.h"

namespace {

using engine::InputEvent;
using engine::ReplayData;
using Type = InputEvent::Type;

// Gives each test a scratch folder and the path of one replay in it, with helpers to read and
// write that file as raw text. The path is built from dir, so dir has to stay declared before it.
struct ReplayFile : ::testing::Test {
    engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    std::filesystem::path file = dir / "run.replay";

    // Built anew on each call with the same values, so a test can write one and compare with
    // another. The seed is above 2147483647 and would come back negative if it passed through a
    // signed 32-bit number.
    ReplayData Header() {
        ReplayData h;
        h.game = "throng 0.1.0";
        h.seed = 4000000001u;
        h.content = "fnv1a64:0000000000000001";
        // Every length modulo 3 for the encoding, and bytes of all values.
        std::string all;
        for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
        h.files = {{"GameData.gd", all}, {"a", "x"}, {"b", "xy"}, {"empty", ""}};
        return h;
    }
    std::string Text() const {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
    // text is on disk before the next read.
    void WriteText(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
};

TEST_F(ReplayFile, WhatIsWrittenReadsBackExactly) {
    engine::ReplayWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(file, Header(), &error)) << error;
    // The very next float above 1/60: printing too few digits would turn it back into its
    // neighbour.
    const float odd = std::nextafter(1.0f / 60.0f, 1.0f);
    w.Step(1, 1.0f / 60.0f);
    w.Screen(1, 1080, 1920);
    w.Event(3, {Type::PointerDown, 0, {540.0f, 260.13336f}, engine::Key::None, -1.0});
    // A tiny and a large coordinate for the floats, and a time with 17 significant digits that a
    // float could not hold.
    w.Event(3, {Type::PointerMove, 2, {1e-7f, 1919.9999f}, engine::Key::None, 12.345678901234567});
    w.Event(4, {Type::KeyDown, 0, {}, engine::Key::Escape, -1.0});
    w.Event(4, {Type::MouseButtonUp, 1, {3, 4}, engine::Key::None, -1.0});
    w.Step(9, odd);
    w.Screen(9, 540, 960);
    ASSERT_EQ(w.Finish(12), "");

    const auto r = engine::ReadReplay(file, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->game, "throng 0.1.0");
    EXPECT_EQ(r->seed, 4000000001u);
    EXPECT_EQ(r->content, "fnv1a64:0000000000000001");
    EXPECT_EQ(r->files, Header().files);
    // The length comes from Finish, not from the last record, which is at frame 9.
    EXPECT_EQ(r->frames, 12);
    ASSERT_EQ(r->steps.size(), 2u);
    EXPECT_EQ(r->steps[1].frame, 9);
    EXPECT_EQ(r->steps[1].seconds, odd) << "to the last bit";
    ASSERT_EQ(r->screens.size(), 2u);
    EXPECT_EQ(r->screens[1].width, 540);
    ASSERT_EQ(r->events.size(), 4u);
    EXPECT_EQ(r->events[1].frame, 3);
    EXPECT_EQ(r->events[1].event.type, Type::PointerMove);
    EXPECT_EQ(r->events[1].event.pointerId, 2);
    EXPECT_EQ(r->events[1].event.position.x, 1e-7f);
    EXPECT_EQ(r->events[1].event.position.y, 1919.9999f);
    EXPECT_EQ(r->events[1].event.time, 12.345678901234567);
    EXPECT_EQ(r->events[0].event.time, -1.0) << "stamped when applied";
    EXPECT_EQ(r->events[2].event.key, engine::Key::Escape);
    EXPECT_EQ(r->events[3].event.type, Type::MouseButtonUp);
}

TEST_F(ReplayFile, AFileThatIsNotWholeIsRefusedWithItsReason) {
    engine::ReplayWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(file, Header(), &error));
    w.Step(1, 1.0f / 60.0f);
    w.Event(5, {Type::PointerDown, 0, {1, 2}, engine::Key::None, -1.0});
    ASSERT_EQ(w.Finish(20), "");
    const std::string good = Text();
    // Changes the first match in a copy, so the good text serves every case. If the pattern is
    // absent the expectation names it, and replace then throws because the position is out of
    // range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // A damaged or unknown line also upsets the checksum, yet the case expects the more exact
    // message about the line. The changed event still parses, so only the checksum can give it
    // away. In the out of order case the event moves to frame 0, behind the step at frame 1.
    const Case cases[] = {
        {"empty", "", "it is empty"},
        {"not a replay", "GameData\n", "it is not a replay"},
        {"another version", replaced("throng-replay 1", "throng-replay 9"),
         "version 9; this game reads version 1"},
        {"a changed event", replaced("e 5 down 0 1 2", "e 5 down 0 1 3"), "its checksum does not match"},
        {"cut short", good.substr(0, good.rfind("end ")), "it was cut short (no end line)"},
        {"a damaged line", replaced("e 5 down 0 1 2 0 -", "e 5 down 0 1"), "line 11: a damaged input event"},
        {"an unknown line", replaced("step 1", "stop 1"), "\"stop\" is not a line of a replay"},
        {"frames out of order", replaced("e 5 ", "e 0 "), "frame 0 comes after frame 1"},
        {"more after the end", good + "e 30 up 0 1 2 0 -\n", "there is more after the end line"},
        {"a damaged data file", replaced("file a eA==", "file a e!=="), "the data file a is damaged"},
        {"a data file that escapes", replaced("file a eA==", "file .. eA=="), "not a plain name"},
    };
    for (const Case& c : cases) {
        WriteText(c.text);
        // Cleared so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(engine::ReadReplay(file, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(engine::ReadReplay(dir / "nowhere.replay", &error));
    EXPECT_NE(error.find("cannot read it"), std::string::npos) << error;
}

TEST_F(ReplayFile, TheContentFingerprintChangesWithAnyFileAndOnlyThen) {
    std::filesystem::create_directories(dir / "c" / "scenes");
    // One file lies in a subfolder, so the fingerprint is taken over a tree. Each temporary stream
    // closes its file before the folder is read.
    std::ofstream(dir / "c" / "scenes" / "Main.json") << "{}";
    std::ofstream(dir / "c" / "a.txt") << "one";
    const std::string first = engine::FolderFingerprint(dir / "c");
    EXPECT_EQ(engine::FolderFingerprint(dir / "c"), first);
    std::ofstream(dir / "c" / "a.txt") << "two";
    const std::string changed = engine::FolderFingerprint(dir / "c");
    EXPECT_NE(changed, first);
    // The bytes stay the same and only the name differs, so the comparison is with the fingerprint
    // taken just before the rename.
    std::filesystem::rename(dir / "c" / "a.txt", dir / "c" / "b.txt");
    EXPECT_NE(engine::FolderFingerprint(dir / "c"), changed) << "a renamed file is other content";
}

}  // namespace
