// The save dumper: the typed view of a fixture is the fixture's own JSON, every record of the
// stream is listed, and damage is reported with its offset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/game/data/GameDataTestSupport.h"
#include "tests/support/ScratchForThisTest.h"
#include "tools/gddump/GdDump.h"

using namespace gd_test;

namespace {

// What one run of the dumper leaves behind: its return code and the text of its two streams, kept
// apart so a test can tell a report from a complaint.
struct Dump {
    int code;
    std::string out, err;
};

// Runs the dumper inside the test process with string streams in place of the console, so no child
// process is needed.
Dump DumpFiles(const std::vector<std::string>& files) {
    std::ostringstream out, err;
    const int code = gddump::Run(files, out, err);
    return {code, out.str(), err.str()};
}

// A file in the test's own folder.
std::string WriteFile(const engine::testing::ScratchDir& dir, const std::string& name, const Bytes& bytes) {
    const auto path = dir / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

}  // namespace

// Each fixture is a pair, a .gd save and a .json with the same name; the dump's gameData must
// equal the JSON, and its stream part is checked against known offsets and ids.
TEST(GdDump, ShowsTheRecordsAndTheGameData) {
    struct Case {
        const char* name;
        std::size_t objects;
    };
    for (const Case& c : {Case{"empty", 5}, Case{"default", 28}}) {
        const std::string path = std::string(THRONG_FIXTURES_DIR) + "/nrbf/" + c.name + ".gd";
        const Dump d = DumpFiles({path});
        EXPECT_EQ(d.code, 0) << d.err;
        EXPECT_EQ(d.err, "");
        const json doc = json::parse(d.out);
        EXPECT_EQ(doc.at("gameData"), FixtureJson(std::string(c.name) + ".json")) << c.name;
        const json& stream = doc.at("stream");
        EXPECT_EQ(stream.at("root"), 1);
        EXPECT_EQ(stream.at("trailingBytes"), 0);
        EXPECT_EQ(stream.at("libraries")[0].at("id"), 2);
        // An assert, because the first object is indexed right after and an empty list would have
        // none.
        ASSERT_EQ(stream.at("objects").size(), c.objects) << c.name;
        const json& root = stream.at("objects")[0];
        EXPECT_EQ(root.at("class"), "GameData");
        EXPECT_EQ(root.at("offset"), 0x5d);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(root.at("members")[0].at("type"), (json{{"binary", "Class"},
                                                          {"class", "UserData"},
                                                          {"library",
                                                           "Assembly-CSharp, Version=0.0.0.0, "
                                                           "Culture=neutral, PublicKeyToken=null"}}));
        // The dump leaves a reference as the id of the object it points to and does not nest that
        // object here.
        EXPECT_EQ(root.at("members")[0].at("value"), (json{{"ref", 3}}));
    }
    // The player's first member as the stream has it.
    const json doc = json::parse(DumpFiles({std::string(THRONG_FIXTURES_DIR) + "/nrbf/default.gd"}).out);
    // The value has to read back as the double 0.1. A Single simply widened to double would be
    // about 0.100000001 and would not match.
    EXPECT_EQ(doc.at("stream").at("objects")[1].at("members")[2],
              (json{{"name", "latencyUser"},
                    {"type", {{"binary", "Primitive"}, {"primitive", "Single"}}},
                    {"value", {{"type", "Single"}, {"value", 0.1}}}}));
}

// Three inputs made from one good fixture: cut stops after 0x700 (1792) bytes, rooted has its
// start patched, and longer has seven extra bytes at the end. Each must fail, or pass, in its own
// way.
TEST(GdDump, SaysWhatIsWrongAndWhere) {
    const Bytes full = Fixture("default.gd");
    const engine::testing::ScratchDir dir = engine::testing::ScratchForThisTest();
    const std::string cut = WriteFile(dir, "cut.gd", Bytes(full.begin(), full.begin() + 0x700));
    const std::string rooted = WriteFile(dir, "rooted.gd", Patched(full, 1, {3}));
    const std::string longer = [&] {
        Bytes b = full;
        b.insert(b.end(), 7, 0xee);
        return WriteFile(dir, "longer.gd", b);
    }();

    // A stream that breaks off gives no JSON at all, only a line with the file's path and the
    // offset.
    const Dump damaged = DumpFiles({cut});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find(cut + ": damaged: at offset"), std::string::npos) << damaged.err;

    // A sound stream that is not a save: the records, and why it is not one.
    const Dump foreign = DumpFiles({rooted});
    EXPECT_EQ(foreign.code, 1);
    // Unlike the cut file, this one still gives a document: gameData is null, and gameDataError
    // carries the reason with its offset, 0x113 or 275.
    const json doc = json::parse(foreign.out);
    EXPECT_TRUE(doc.at("gameData").is_null());
    EXPECT_EQ(doc.at("gameDataError").at("offset"), 0x113);
    EXPECT_NE(doc.at("gameDataError").at("message").get<std::string>().find("not a GameData"),
              std::string::npos);
    EXPECT_NE(foreign.err.find("not a GameData save"), std::string::npos);

    // Several files: each gets its say; a tail after the end is only counted.
    const Dump several = DumpFiles({longer, "/nonexistent/save.gd"});
    // One unreadable file makes the whole run return 1, yet the other is still dumped. The parse
    // also proves that out holds a single document, since the parser rejects text after the first.
    EXPECT_EQ(several.code, 1);
    EXPECT_EQ(json::parse(several.out).at("stream").at("trailingBytes"), 7);
    EXPECT_NE(several.err.find("/nonexistent/save.gd: cannot be opened"), std::string::npos);
}
