// The save store: whole records in and out of the data folder, writes that never cost the
// previous save, files that are not saves, and the plain file operations.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/data/FileExtend.h"
#include "tests/support/ScratchForThisTest.h"

namespace fs = std::filesystem;
using game::FileExtend;
using game::FileStatus;
using game::GameData;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A file that cannot be opened gives an empty vector and no error, so callers that need content
// have to check for it.
Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Truncates first, so short content written over a longer file leaves none of the old tail.
void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes Fixture(const std::string& name) { return ReadBytes(fs::path(THRONG_FIXTURES_DIR) / "nrbf" / name); }

// Overwrites four bytes at an offset with a little-endian integer: 2'000'000'000 is 0x77359400 and
// is stored as 00 94 35 77. The buffer is taken by value, so the caller's fixture stays as it was,
// and at() throws if the patch would run past the end.
Bytes WithI32(Bytes b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.at(at + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return b;
}

// Builds a record whose size and content follow from its arguments, so a loaded one can be told
// apart. Record(6, 900) has level 7, the name "player-6", stars 0, 1, 2, 3, 0, 1 and times from 10
// to 15.
GameData Record(int stages, int coin) {
    GameData d;
    d.user->coin = coin;
    d.user->level = stages + 1;
    d.user->name = "player-" + std::to_string(stages);
    for (int i = 0; i < stages; ++i) {
        game::StageSaveData s;
        s.id = "Stage" + std::to_string(i + 1);
        s.name = "Stage " + std::to_string(i + 1);
        s.star = i % 4;
        s.time = 10.0f + static_cast<float>(i);
        d.stages.push_back(s);
    }
    return d;
}

// Points the persistent data path at a scratch folder, so saving by name lands there and a test
// can list everything a save left behind. The path is a static setting and is reset after each
// test.
class SaveStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir_);
        engine::Log::ConsoleEnabled(false);
    }
    void TearDown() override {
        engine::Log::ConsoleEnabled(true);
        engine::Paths::Reset();
    }
    // Every file in the data folder, hidden temporary files included.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order. Sorting lets tests compare the whole list with
        // an expected one.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path SavePath() const { return dir_ / "GameData.gd"; }

    const engine::testing::ScratchDir dir_ = engine::testing::ScratchForThisTest();
    engine::ScopedLogCapture log_;
};

TEST_F(SaveStore, ASmallerSecondSaveLoadsAsTheSecondRecord) {
    ASSERT_TRUE(FileExtend::SaveData("GameData", Record(6, 900)));
    EXPECT_TRUE(log_->Contains("[SaveData] Done: GameData\n" + SavePath().string())) << log_->Dump();
    // Taken now because the next save replaces the file. Six stages against one makes the second
    // record clearly smaller, so leftover bytes from the first would show in the size.
    const auto firstSize = fs::file_size(SavePath());

    log_->Clear();
    ASSERT_TRUE(FileExtend::SaveData("GameData", Record(1, 25)));
    EXPECT_LT(fs::file_size(SavePath()), firstSize) << "the file holds just the new record";
    // Overwriting an existing save also says when: "M/d/yyyy h:mm:ss AM".
    ASSERT_EQ(log_->lines().size(), 1u) << log_->Dump();
    const std::string line = log_->lines()[0].text;
    const std::string head = "[SaveData] Done: GameData ", tail = "\n" + SavePath().string();
    // The line must be longer than its fixed ends together. Otherwise the unsigned subtraction
    // that cuts out the time below would wrap around.
    ASSERT_GT(line.size(), head.size() + tail.size()) << line;
    EXPECT_EQ(line.substr(0, head.size()), head) << line;
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    const std::string when = line.substr(head.size(), line.size() - head.size() - tail.size());
    // The scan fills seven fields. %n stores how many characters were read and does not count
    // towards the result, so comparing it with the length shows that nothing follows AM or PM. %2s
    // needs the third char of the buffer for its terminator.
    int mo = 0, d = 0, y = 0, h = 0, mi = 0, sec = 0, used = 0;
    char half[3] = {};
    ASSERT_EQ(std::sscanf(when.c_str(), "%d/%d/%d %d:%d:%d %2s%n", &mo, &d, &y, &h, &mi, &sec, half, &used),
              7)
        << when;
    EXPECT_EQ(used, static_cast<int>(when.size())) << when;
    EXPECT_TRUE(mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && y > 2000 && h >= 1 && h <= 12) << when;
    EXPECT_TRUE(std::string(half) == "AM" || std::string(half) == "PM") << when;

    log_->Clear();
    std::optional<GameData> back = FileExtend::LoadData<GameData>("GameData");
    ASSERT_TRUE(back.has_value()) << log_->Dump();
    EXPECT_EQ(back->user->coin, 25);
    EXPECT_EQ(back->user->name, "player-1");
    ASSERT_EQ(back->stages.size(), 1u);
    EXPECT_EQ(back->stages[0].id, "Stage1");
    EXPECT_FLOAT_EQ(back->stages[0].time, 10.0f);
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Info, "[LoadData] Done: GameData"));
    EXPECT_EQ(Files(), std::vector<std::string>{"GameData.gd"}) << "no temporary file stays behind";
}

TEST_F(SaveStore, AMissingRecordIsAWarningAndNothing) {
    // A save that does not exist is an ordinary case, as on a first run, so it is logged as a
    // warning and not as an exception.
    EXPECT_FALSE(FileExtend::LoadData<GameData>("Nobody").has_value());
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "[LoadData] Error Nobody NOT found"))
        << log_->Dump();
    EXPECT_EQ(log_->Count(engine::LogLevel::Error, ""), 0);
}

TEST_F(SaveStore, FilesThatAreNotASaveGiveNothingAndAnExceptionLine) {
    const Bytes empty = Fixture("empty.gd");
    const Bytes full = Fixture("default.gd");
    // Fixture() does not complain about a missing file, and patching an empty buffer would throw
    // while the cases are being built.
    ASSERT_FALSE(empty.empty());
    Bytes noise(700);
    // Repeatable noise: 11, 48, 85 and so on, modulo 256. The step 37 is odd, so the 700 bytes
    // take every byte value.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The number at offset 1 is the id of the stream's root object, right after the one-byte
    // record tag, so changing it makes another object the root. Offsets 0x121 and 0x10a fit this
    // one fixture only; if empty.gd is ever replaced, they have to be found again.
    const Case cases[] = {
        {"an empty file", {}},
        {"noise", noise},
        {"a save cut short",
         Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2))},
        {"a stream whose root is the player record", WithI32(empty, 1, 3)},
        {"a stream whose root is a string", WithI32(empty, 1, 5)},
        {"a count of two billion", WithI32(empty, 0x121, 2'000'000'000)},
        {"a reference cycle", WithI32(empty, 0x10a, 1)},
    };
    for (const Case& c : cases) {
        WriteBytes(SavePath(), c.bytes);
        log_->Clear();
        EXPECT_FALSE(FileExtend::LoadData<GameData>("GameData").has_value()) << c.what;
        // One exception line for each bad file, with an empty result, shows that the loader
        // catches the failure itself and does not let it reach the caller.
        ASSERT_EQ(log_->Count(engine::LogLevel::Error, "[LoadData]: Exception: GameData "), 1)
            << c.what << "\n"
            << log_->Dump();
        EXPECT_FALSE(log_->Contains("[LoadData] Done")) << c.what;
    }
    // The next save replaces the damaged file.
    ASSERT_TRUE(FileExtend::SaveData("GameData", Record(2, 7)));
    auto back = FileExtend::LoadData<GameData>("GameData");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->user->coin, 7);
}

// Makes writes of more than `bytes` bytes fail for its lifetime (the disk is "full").
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. It has to be
        // ignored before the limit drops, so that the write fails with an error the save code can
        // handle.
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Starts from the old limits so that only the soft one changes. With the hard limit
        // untouched, the destructor may raise the soft one again without special rights.
        rlimit now = old_;
        now.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &now);
    }
    // Undoes the steps in reverse order: the limit goes back up before the signal gets its old
    // handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

TEST_F(SaveStore, AFailedSaveLeavesThePreviousSaveWhole) {
    // A case with no breakIt uses the file size limit instead. One that sets breakIt must set
    // mendIt too, because mendIt is called without a check.
    struct Case {
        const char* what;
        bool needsNonRoot;
        std::function<void(const fs::path&)> breakIt, mendIt;
    };
    const Case cases[] = {
        {"a full disk", false, {}, {}},
        {"a read-only folder", true,
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec); },
         [](const fs::path& d) { fs::permissions(d, fs::perms::owner_all); }},
    };
    for (const Case& c : cases) {
        // Permission bits do not stop root from writing, so the save would succeed and the case
        // would prove nothing.
        if (c.needsNonRoot && ::geteuid() == 0) {
            std::cout << "[ note ] " << c.what << ": skipped, root writes into read-only folders\n";
            continue;
        }
        ASSERT_TRUE(FileExtend::SaveData("GameData", Record(3, 111))) << c.what;
        const Bytes before = ReadBytes(SavePath());
        log_->Clear();
        // Starts as true, so the false expected below can only have come from SaveData.
        bool saved = true;
        if (c.breakIt) {
            c.breakIt(dir_);
            saved = FileExtend::SaveData("GameData", Record(40, 222));
            // The folder is made writable again before any check, so that a failed ASSERT cannot
            // leave a locked folder behind.
            c.mendIt(dir_);
        } else {
            // Half the size of a three-stage save is far too little for forty stages, so the write
            // breaks off partway. The limit covers the whole process, so its scope ends before the
            // checks run.
            FileSizeLimit limit(before.size() / 2);
            saved = FileExtend::SaveData("GameData", Record(40, 222));
        }
        EXPECT_FALSE(saved) << c.what;
        EXPECT_EQ(log_->Count(engine::LogLevel::Error, "[SaveData] Exception: GameData "), 1)
            << c.what << "\n"
            << log_->Dump();
        EXPECT_FALSE(log_->Contains("[SaveData] Done")) << c.what;
        // Comparing every byte, and not just loading the file, also catches a save that was
        // rewritten or partly overwritten but can still be read.
        EXPECT_EQ(ReadBytes(SavePath()), before) << c.what << ": the old save is untouched";
        EXPECT_EQ(Files(), std::vector<std::string>{"GameData.gd"}) << c.what << ": no temporary file stays";
        auto back = FileExtend::LoadData<GameData>("GameData");
        ASSERT_TRUE(back.has_value()) << c.what;
        EXPECT_EQ(back->user->coin, 111) << c.what;
    }
}

TEST_F(SaveStore, DeleteRemovesWhatIsThereAndIsSilentOtherwise) {
    FileExtend::Delete((dir_ / "nothing.here").string());
    EXPECT_TRUE(log_->lines().empty()) << log_->Dump();

    ASSERT_TRUE(FileExtend::SaveData("GameData", Record(1, 1)));
    // Delete takes a full path, extension included, while DeleteData below takes the bare record
    // name and finds the file itself.
    FileExtend::Delete(FileExtend::FileNameToPath("GameData.gd"));
    EXPECT_FALSE(fs::exists(SavePath()));

    ASSERT_TRUE(FileExtend::SaveData("GameData", Record(1, 1)));
    FileExtend::DeleteData("GameData");
    EXPECT_FALSE(fs::exists(SavePath())) << "the record of that name goes";
    EXPECT_EQ(FileExtend::FileNameToPath("a.txt"), (dir_ / "a.txt").string());
}

TEST_F(SaveStore, RawBytesReportTheirOutcome) {
    // Bytes that careless handling would change: a zero that would end a C string, values above
    // 127, and a newline that text mode may translate on some platforms.
    const Bytes payload = {0, 1, 2, 250, 255, '\n', 'x'};
    struct Case {
        const char* what;
        fs::path path;
        FileStatus expected;
    };
    // A folder that is really a file: nothing can be made under it.
    WriteBytes(dir_ / "plain", {1});
    const Case cases[] = {
        {"a file in the folder", dir_ / "shot.bin", FileStatus::Success},
        {"a file in folders still to make", dir_ / "a" / "b" / "shot.bin", FileStatus::Success},
        {"a folder that is a file", dir_ / "plain" / "shot.bin", FileStatus::NotFound},
    };
    for (const Case& c : cases) {
        log_->Clear();
        std::vector<FileStatus> heard;
        FileExtend::Save([&](FileStatus s) { heard.push_back(s); }, c.path.string(), payload);
        // The callback has already run when Save returns. Comparing the whole list checks the
        // status and also that it was reported exactly once.
        ASSERT_EQ(heard, std::vector<FileStatus>{c.expected}) << c.what << "\n" << log_->Dump();
        std::string shown = c.path.string();
        // The log shows paths with backslashes, so the expected text is converted the same way.
        std::replace(shown.begin(), shown.end(), '/', '\\');
        if (c.expected == FileStatus::Success) {
            EXPECT_EQ(ReadBytes(c.path), payload) << c.what;
            EXPECT_TRUE(log_->Contains(engine::LogLevel::Info, "Saved Data to: " + shown)) << log_->Dump();
        } else {
            EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "Failed To Save Data to: " + shown))
                << log_->Dump();
            EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "Error: ")) << log_->Dump();
        }
    }
    // No callback is fine too.
    FileExtend::Save({}, (dir_ / "quiet.bin").string(), payload);
    EXPECT_EQ(ReadBytes(dir_ / "quiet.bin"), payload);
}

struct Score {
    std::string who;
    int points = 0;
};
// The JSON library finds this by argument-dependent lookup, so it has to stay in the same
// namespace as Score.
void to_json(nlohmann::json& j, const Score& s) { j = nlohmann::json{{"who", s.who}, {"points", s.points}}; }

TEST_F(SaveStore, ARecordAsIndentedJson) {
    const fs::path path = dir_ / "score.json";
    FileExtend::SaveItemJson(Score{"ana", 42}, path.string());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The line break and four spaces in the search text check the indentation. The name is checked
    // by parsing, which does not depend on layout or key order.
    EXPECT_NE(text.find("\n    \"points\": 42"), std::string::npos) << text;
    EXPECT_EQ(nlohmann::json::parse(text).at("who"), "ana");
    EXPECT_TRUE(log_->Contains("File created: " + path.string()));
}

}  // namespace
