/*
 * Saves a run as lines of text and reads it back, refusing what does not add up. Open writes the
 * header, with the data files in base64; Step, Screen and Event add lines through Line, which
 * keeps a running checksum; Finish adds the frame count and that sum. ReadReplay rebuilds the
 * checksum as it goes and returns data once the end line, the header and the data fingerprint
 * agree. Writer and reader must change together: the words of a line and the bytes hashed have to
 * match.
 */
#include "engine/replay/ReplayFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

constexpr const char* kMagic = "throng-replay";
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// A day of play with a finger moving every frame is far below this; anything larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 512ull << 20;
constexpr std::size_t kMaxDataFileBytes = 8u << 20;

// Continues from the hash so far, so feeding "ab" equals feeding "a" and then "b". The loop
// variable is unsigned because a negative char would be sign-extended and flip the upper bits of
// h.
std::uint64_t Fnv(std::uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= kFnvPrime;
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the terminating zero. The padding matters because ReadReplay compares
    // checksums as text: 255 has to read 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// Shortest text that reads back as the very same number.
template <class F>
std::string Exact(F v) {
    char buf[64];
    // Works in the type F itself: the float 0.1 gives "0.1", whereas widened to double first it
    // would give 0.10000000149011612. The locale plays no part.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class N>
bool Parse(std::string_view text, N& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes fill 24 bits, cut into four 6-bit indexes; missing bytes count as zero. The
        // single byte "M" (77) gives indexes 19 and 16 and comes out as "TQ==". The casts keep
        // bytes above 127 from being sign-extended into n.
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t n = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            int v;
            // Padding is accepted in the last two places of the last group; an = anywhere else
            // goes to the other branch and is refused there.
            if (c == '=' && k >= 2 && i + 4 == text.size()) {
                v = 0;
                ++pad;
            } else {
                if (pad) return std::nullopt;  // data after padding
                const char* at = std::strchr(kBase64, c);
                // strchr also finds the table's terminating zero, so without the second test a
                // zero byte would pass as index 64.
                if (!at || c == '\0') return std::nullopt;
                v = static_cast<int>(at - kBase64);
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out += static_cast<char>((n >> 16) & 255);
        if (pad < 2) out += static_cast<char>((n >> 8) & 255);
        if (pad < 1) out += static_cast<char>(n & 255);
    }
    return out;
}

using Type = InputEvent::Type;
// The words for event types in the file, searched by both TypeName and TypeOf. Renaming one makes
// replays that hold the old word unreadable.
constexpr std::pair<Type, const char*> kTypeNames[] = {
    {Type::PointerDown, "down"},
    {Type::PointerMove, "move"},
    {Type::PointerUp, "up"},
    {Type::PointerCancel, "cancel"},
    {Type::MouseButtonDown, "button-down"},
    {Type::MouseButtonUp, "button-up"},
    {Type::KeyDown, "key-down"},
    {Type::KeyUp, "key-up"},
};

const char* TypeName(Type t) {
    for (auto& [type, name] : kTypeNames)
        if (type == t) return name;
    return "?";
}

std::optional<Type> TypeOf(std::string_view name) {
    for (auto& [type, n] : kTypeNames)
        if (name == n) return type;
    return std::nullopt;
}

// Keeps empty words: an empty data file is written as "file name " with nothing after the space
// and must still count as three words. An empty line gives one empty word, so w[0] exists in
// ReadReplay. The views point into the caller's line and go stale when it changes.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t space = line.find(' ', at);
        out.push_back(line.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at));
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    return out;
}

bool FileNameOk(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::string ReplayData::dataFingerprint() const {
    std::uint64_t h = kFnvOffset;
    for (const auto& [name, bytes] : files) {
        // The map yields names in sorted order, so equal files give equal hashes. The zero byte
        // and the size separate name from content; without them a file "a" holding "bc" would hash
        // like "ab" holding "c".
        h = Fnv(h, name);
        h = Fnv(h, std::string_view("\0", 1));
        h = Fnv(h, std::to_string(bytes.size()));
        h = Fnv(h, bytes);
    }
    return "fnv1a64:" + Hex(h);
}

std::string FolderFingerprint(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it =
             fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::vector<std::string> names;
    // Relative names with forward slashes keep the folder's own location out of the hash; sorting
    // removes the file system's listing order.
    for (const auto& f : files) names.push_back(f.lexically_relative(folder).generic_string());
    std::sort(names.begin(), names.end());
    std::uint64_t h = kFnvOffset;
    std::string bytes;
    for (const auto& name : names) {
        std::ifstream in(folder / name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        // Mixed as in dataFingerprint, so a folder without subfolders gives the same text as a map
        // of its files.
        h = Fnv(h, name);
        h = Fnv(h, std::string_view("\0", 1));
        h = Fnv(h, std::to_string(bytes.size()));
        h = Fnv(h, bytes);
    }
    return "fnv1a64:" + Hex(h);
}

// ---- Writing.

bool ReplayWriter::Open(const std::filesystem::path& file, const ReplayData& header, std::string* error) {
    file_ = file;
    errno = 0;
    // Binary mode keeps the line end a single \n on disk, the byte that the checksum counts.
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        if (error)
            *error = "cannot make it (" + std::string(errno ? std::strerror(errno) : "unknown error") + ")";
        return false;
    }
    checksum_ = kFnvOffset;
    Line(std::string(kMagic) + " " + std::to_string(ReplayData::kVersion));
    Line("game " + header.game);
    Line("seed " + std::to_string(header.seed));
    Line("content " + header.content);
    Line("data " + header.dataFingerprint());
    for (const auto& [name, bytes] : header.files) Line("file " + name + " " + ToBase64(bytes));
    return true;
}

// Hashes the text and its line end, the same pair ReadReplay hashes for a line. With no file open
// it does nothing, so calls after Finish are dropped. Write errors stay in the stream until Finish
// looks.
void ReplayWriter::Line(const std::string& text) {
    if (!out_.is_open()) return;
    out_ << text << '\n';
    checksum_ = Fnv(checksum_, text);
    checksum_ = Fnv(checksum_, "\n");
}

void ReplayWriter::Step(long frame, float seconds) {
    Line("step " + std::to_string(frame) + " " + Exact(seconds));
}

void ReplayWriter::Screen(long frame, int width, int height) {
    Line("screen " + std::to_string(frame) + " " + std::to_string(width) + " " + std::to_string(height));
}

// Makes eight words, which the reader counts, for example "e 12 down 0 100 200 0 -". The dash
// stands for a negative time and is read back as -1.
void ReplayWriter::Event(long frame, const InputEvent& e) {
    Line("e " + std::to_string(frame) + " " + TypeName(e.type) + " " + std::to_string(e.pointerId) + " " +
         Exact(e.position.x) + " " + Exact(e.position.y) + " " + std::to_string(static_cast<int>(e.key)) +
         " " + (e.time >= 0.0 ? Exact(e.time) : std::string("-")));
}

std::string ReplayWriter::Finish(long frames) {
    if (!out_.is_open()) return "";
    // Bypasses Line because the checksum cannot cover the line it stands in; the reader leaves
    // this line out as well.
    out_ << "end " << frames << " " << Hex(checksum_) << '\n';
    out_.flush();
    // Noted before close, so that a failed write and a failed close both end in the error message
    // below.
    const bool ok = static_cast<bool>(out_);
    errno = 0;
    out_.close();
    if (ok && out_) return "";
    return "writing " + file_.string() + " failed (" + (errno ? std::strerror(errno) : "unknown error") + ")";
}

// ---- Reading.

std::optional<ReplayData> ReadReplay(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read it (" + ec.message() + ")");
    if (size > kMaxFileBytes)
        return fail("it is " + std::to_string(size) + " bytes, far too large for a replay");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot read it");

    ReplayData data;
    std::uint64_t checksum = kFnvOffset;
    std::string line;
    long number = 0;
    bool ended = false, sawGame = false, sawSeed = false, sawContent = false;
    std::string dataLine;
    long lastFrame = 0;
    auto at = [&](const std::string& why) { return fail("line " + std::to_string(number) + ": " + why); };
    while (std::getline(in, line)) {
        ++number;
        if (ended) return at("there is more after the end line");
        const std::vector<std::string_view> w = Words(line);
        const std::string_view key = w[0];
        if (number == 1) {
            if (key != kMagic || w.size() != 2)
                return fail("it is not a replay (no \"throng-replay\" first line)");
            int version = 0;
            if (!Parse(w[1], version)) return at("the version is not a number");
            if (version != ReplayData::kVersion)
                return fail("it is a replay of version " + std::to_string(version) +
                            "; this game reads version " + std::to_string(ReplayData::kVersion));
        } else if (key == "end") {
            long frames = 0;
            if (w.size() != 3 || !Parse(w[1], frames) || frames < 0) return at("a damaged end line");
            if (w[2] != Hex(checksum))
                return fail("it is damaged: its checksum does not match what it holds");
            if (frames < lastFrame) return at("it ends before its last event");
            data.frames = frames;
            ended = true;
            continue;
        } else if (key == "game" && w.size() >= 2) {
            // Cut from the line, not from w, because the game text may contain spaces; 5 is the
            // length of "game ".
            data.game = line.substr(5);
            sawGame = true;
        } else if (key == "seed" && w.size() == 2) {
            if (!Parse(w[1], data.seed))
                return at("the number the random draws start from is not a whole number");
            sawSeed = true;
        } else if (key == "content" && w.size() == 2) {
            data.content = std::string(w[1]);
            sawContent = true;
        } else if (key == "data" && w.size() == 2) {
            dataLine = std::string(w[1]);
        } else if (key == "file" && w.size() == 3) {
            if (!FileNameOk(w[1])) return at("a data file name that is not a plain name");
            auto bytes = FromBase64(w[2]);
            if (!bytes) return at("the data file " + std::string(w[1]) + " is damaged");
            if (bytes->size() > kMaxDataFileBytes)
                return at("the data file " + std::string(w[1]) + " is too large");
            // emplace keeps an existing entry and reports false, so a repeated name is refused
            // rather than silently dropped.
            if (!data.files.emplace(std::string(w[1]), std::move(*bytes)).second)
                return at("the data file " + std::string(w[1]) + " is there twice");
        } else if (key == "step" || key == "screen" || key == "e") {
            long frame = 0;
            if (w.size() < 2 || !Parse(w[1], frame) || frame < 0) return at("a frame that is not a number");
            // Step, screen and event lines share this counter. ReplayPlayer stops at the first
            // entry beyond the wanted frame, so an entry out of order would take effect late.
            // Equal frames are fine: one frame can have several events.
            if (frame < lastFrame)
                return at("frame " + std::to_string(frame) + " comes after frame " +
                          std::to_string(lastFrame));
            lastFrame = frame;
            if (key == "step") {
                float seconds = 0;
                // Written as !(seconds >= 0) because from_chars accepts "nan", and seconds < 0
                // would be false for it and let it through.
                if (w.size() != 3 || !Parse(w[2], seconds) || !(seconds >= 0.0f) || seconds > 10.0f)
                    return at("a damaged frame length");
                data.steps.push_back({frame, seconds});
            } else if (key == "screen") {
                int width = 0, height = 0;
                if (w.size() != 4 || !Parse(w[2], width) || !Parse(w[3], height) || width <= 0 ||
                    height <= 0 || width > 100000 || height > 100000)
                    return at("a damaged screen size");
                data.screens.push_back({frame, width, height});
            } else {
                InputEvent e;
                // The type stays empty unless there are exactly eight words, and the test below
                // stops at !type, so w[3] to w[7] exist when read.
                const auto type = w.size() == 8 ? TypeOf(w[2]) : std::nullopt;
                int keyCode = 0;
                if (!type || !Parse(w[3], e.pointerId) || !Parse(w[4], e.position.x) ||
                    !Parse(w[5], e.position.y) || !Parse(w[6], keyCode) || keyCode < 0 ||
                    keyCode >= static_cast<int>(Key::Count) || (w[7] != "-" && !Parse(w[7], e.time)))
                    return at("a damaged input event");
                e.type = *type;
                e.key = static_cast<Key>(keyCode);
                if (w[7] == "-") e.time = -1.0;
                data.events.push_back({frame, e});
            }
        } else {
            return at("\"" + std::string(key.substr(0, 40)) + "\" is not a line of a replay");
        }
        // getline has dropped the line end, so it is added back to match what Line hashed.
        checksum = Fnv(checksum, line);
        checksum = Fnv(checksum, "\n");
    }
    if (number == 0) return fail("it is empty");
    if (!ended) return fail("it was cut short (no end line): the recording did not finish");
    if (!sawGame || !sawSeed || !sawContent || dataLine.empty()) return fail("its header is incomplete");
    if (dataLine != data.dataFingerprint())
        return fail("it is damaged: its data files do not match their fingerprint");
    // ReplayPlayer::FrameSeconds takes the first step without checking that there is one.
    if (data.steps.empty()) return fail("it holds no frame length");
    return data;
}

}  // namespace engine
