/*
 * Stores named records and raw files on disk, loads sounds and textures, and answers questions
 * about the network. Records pass through LoadRecord and SaveRecord, where the caller's function
 * converts the bytes and every standard exception becomes a log line and a false result. Textures
 * from an address go through a request object: MakeTextureRequest picks its kind, DOLoadTexture
 * polls it once a frame until it finishes or stalls, and DOLoadSprite wraps the outcome in a
 * sprite. The request factory, the live instance and the last network reading are shared by the
 * whole program.
 */
#include "game/data/FileExtend.h"

#include <cstdio>
#include <system_error>

#include "engine/content/Content.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/util/FileUtils.h"
#include "game/util/LocalClock.h"

namespace game {

namespace {

// "M/d/yyyy h:mm:ss AM": the general date and time form players' devices show by default.
std::string GeneralDateTime() {
    const std::string iso = LocalClock::Format(LocalClock::NowTicks());  // yyyy-MM-dd HH:mm:ss
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // All six numbers must be read; otherwise the unparsed text is returned, which still serves
    // for a log line.
    if (std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return iso;
    const char* half = h < 12 ? "AM" : "PM";
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
    int h12 = h % 12 == 0 ? 12 : h % 12;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d %d:%02d:%02d %s", mo, d, y, h12, mi, s, half);
    return buf;
}

// Used for log text only; files are opened with the path as it was given.
std::string BackSlashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A local file, read on the first poll: there is nothing to wait for, and reading at once keeps
// the outcome on the same frame in every run.
class LocalTextureRequest : public FileExtend::TextureRequest {
public:
    explicit LocalTextureRequest(std::string url) : url_(std::move(url)) {}

    // Asking is what does the work: the first call loads the file, so the polling loop in
    // DOLoadTexture never has to wait for it.
    bool isDone() override {
        Run();
        return true;
    }
    // Does not start the load; it reads 0 until one of the other accessors has run it.
    float downloadProgress() override { return done_ ? 1.0f : 0.0f; }
    FileStatus status() override {
        Run();
        return status_;
    }
    std::shared_ptr<engine::Texture2D> texture() override {
        Run();
        return texture_;
    }
    std::string error() override {
        Run();
        return error_;
    }

private:
    void Run() {
        if (done_) return;
        // Set before the work, so a failed load is not tried again and later calls return the
        // recorded outcome.
        done_ = true;
        const std::filesystem::path path = FileExtend::LocalPathOf(url_);
        std::error_code ec;
        // A folder or other special file counts as not found too. The error code overload keeps a
        // bad path from throwing.
        if (!std::filesystem::is_regular_file(path, ec)) {
            status_ = FileStatus::NotFound;
            error_ = "[FileHelper] DOLoadTexture: " + url_ + " NotFound";
            return;
        }
        std::string why;
        texture_ = engine::Texture2D::Load(path.string(), &why);
        if (!texture_) {
            status_ = FileStatus::Fail;
            error_ = "[FileHelper] DOLoadTexture: " + why;
            return;
        }
        // The renderer finds textures by content path or absolute path: the sprite names it so.
        texture_->name(std::filesystem::absolute(path, ec).string());
        status_ = FileStatus::Success;
    }

    std::string url_;
    bool done_ = false;
    FileStatus status_ = FileStatus::Download;
    std::shared_ptr<engine::Texture2D> texture_;
    std::string error_;
};

// This build has no network stack: a web address fails at once, as an offline device does.
class OfflineTextureRequest : public FileExtend::TextureRequest {
public:
    explicit OfflineTextureRequest(std::string url) : url_(std::move(url)) {}
    // Done from the start, so DOLoadTexture skips its loop and goes straight to reporting the
    // NoInternet status.
    bool isDone() override { return true; }
    float downloadProgress() override { return 0.0f; }
    FileStatus status() override { return FileStatus::NoInternet; }
    std::shared_ptr<engine::Texture2D> texture() override { return nullptr; }
    std::string error() override { return "[FileHelper] DOLoadTexture: " + url_ + " NoInternet"; }

private:
    std::string url_;
};

// Built on first use, so it can be set at any point of start-up. It is empty until then, which
// MakeTextureRequest checks.
FileExtend::TextureRequestFactory& Factory() {
    static FileExtend::TextureRequestFactory factory;
    return factory;
}

}  // namespace

THRONG_COMPONENT(FileExtend);

void FileExtend::Awake() { instance = this; }

void FileExtend::OnDestroy() {
    // Clears the registration only if it is still this component's, so a replacement that woke
    // earlier keeps it.
    if (instance.get() == this) instance.reset();
}

// ---- The save store.

std::string FileExtend::FileNameToPath(const std::string& fileName) {
    return (engine::Paths::PersistentDataPath() / fileName).string();
}

// False covers both a missing file, logged as a warning, and one that could not be read or
// decoded, logged as an error. A reader rejects malformed content by throwing.
bool FileExtend::LoadRecord(const std::string& name,
                            const std::function<void(std::span<const std::uint8_t>)>& read) {
    try {
        const std::string path = FileNameToPath(name + ".gd");
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            engine::Log::Warning("[LoadData] Error " + name + " NOT found");
            return false;
        }
        std::string error;
        std::optional<std::string> bytes = engine::ReadWholeFile(path, &error);
        if (!bytes) throw std::runtime_error(error);
        // The span points into the local buffer, so the reader must copy whatever it wants to
        // keep. An empty file still reaches it, with a size of zero.
        read(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        engine::Log::Info("[LoadData] Done: " + name);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[LoadData]: Exception: " + name + " " + e.what());
        return false;
    }
}

bool FileExtend::SaveRecord(const std::string& name,
                            const std::function<std::vector<std::uint8_t>()>& write) {
    try {
        const std::string path = FileNameToPath(name + ".gd");
        std::error_code ec;
        // Taken before the write, after which the file would be there either way; it only chooses
        // the log message.
        const bool existed = std::filesystem::exists(path, ec);
        // The bytes are complete before the file is touched, so an exception while converting
        // leaves the previous save as it was.
        const std::vector<std::uint8_t> bytes = write();
        std::string error;
        if (!engine::WriteFileAtomic(
                path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
            throw std::runtime_error(error);
        if (existed)
            engine::Log::Info("[SaveData] Done: " + name + " " + GeneralDateTime() + "\n" + path);
        else
            engine::Log::Info("[SaveData] Done: " + name + "\n" + path);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("[SaveData] Exception: " + name + " " + e.what());
        return false;
    }
}

// A missing file is not an error. These overloads throw on failure, and the catch turns that into
// a log line, so callers are not told whether the file went.
void FileExtend::Delete(const std::string& path) {
    try {
        if (std::filesystem::exists(path)) std::filesystem::remove(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[WWWWHeper] + Delete: ") + e.what());
    }
}

bool FileExtend::IsOwnFile(std::string_view fileName) {
    auto endsWith = [&](std::string_view tail) {
        // The name must be longer than the ending: "GameData.gd" counts, a bare ".gd" does not.
        return fileName.size() > tail.size() && fileName.substr(fileName.size() - tail.size()) == tail;
    };
    return endsWith(".gd") || endsWith(".gd.bad") || fileName == engine::Prefs::fileName;
}

// A folder that cannot be locked only causes a warning here; the claim is returned in every case,
// so the caller decides what its status means.
engine::DataFolder::Claim FileExtend::ClaimDataFolder() {
    const std::filesystem::path dir = engine::Paths::PersistentDataPath();
    engine::DataFolder::Claim claim = engine::DataFolder::Acquire(dir, &FileExtend::IsOwnFile);
    for (const auto& file : claim.removed)
        engine::Log::Warning("[SaveData] Removed a temporary file a crash left behind: " + file.string());
    if (claim.status == engine::DataFolder::Status::Unlockable)
        engine::Log::Warning("[SaveData] " + claim.message + "; going on without the folder lock");
    return claim;
}

// A record is saved as a file of its name in the data folder, so that is what goes.
void FileExtend::DeleteData(const std::string& name) { Delete(FileNameToPath(name + ".gd")); }

// The callback may be empty; otherwise it is called once, after logging, whether or not the save
// worked.
void FileExtend::Save(std::function<void(FileStatus)> status, const std::string& path,
                      const std::vector<std::uint8_t>& bytes) {
    FileStatus code = FileStatus::Success;
    std::string message;
    try {
        const std::filesystem::path file(path);
        // A bare file name has no parent, and there is then no folder to create.
        if (file.has_parent_path() && !std::filesystem::exists(file.parent_path()))
            std::filesystem::create_directories(file.parent_path());
        std::string error;
        if (!engine::WriteFileAtomic(
                file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
            // A failed write is reported with the same code as a folder that could not be made;
            // the log carries the actual reason.
            code = FileStatus::NotFound;
            message = error;
        }
    } catch (const std::filesystem::filesystem_error& e) {
        code = FileStatus::NotFound;
        message = e.what();
    } catch (const std::exception& e) {
        code = FileStatus::Fail;
        message = e.what();
    }
    if (code == FileStatus::Success) {
        engine::Log::Info("Saved Data to: " + BackSlashed(path));
    } else {
        engine::Log::Warning("Failed To Save Data to: " + BackSlashed(path));
        engine::Log::Warning("Error: " + message);
    }
    if (status) status(code);
}

// ---- Loading.

std::shared_ptr<engine::AudioClip> FileExtend::LoadAudioResource(const std::string& fileName) {
    // Joining an empty name would give the content folder itself.
    if (fileName.empty()) return nullptr;
    const std::filesystem::path file = engine::AudioClip::Resolve(engine::Paths::ContentDir() / fileName);
    if (file.empty()) return nullptr;
    return engine::AudioClip::Load(file);
}

std::shared_ptr<engine::Texture2D> FileExtend::LoadTextureResource(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const std::filesystem::path base = engine::Paths::ContentDir() / fileName;
    std::error_code ec;
    // The name is tried as given first, then with each ending in turn. The first file that exists
    // decides: if it does not load, the error is logged and the later endings are not tried.
    for (const char* ext : {"", ".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
        std::filesystem::path p = base;
        // Appends to the name instead of replacing an ending, so "icon.v2" becomes "icon.v2.png".
        p += ext;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        std::string why;
        if (auto t = engine::Texture2D::Load(p.string(), &why)) return t;
        engine::Log::Error(why);
        return nullptr;
    }
    return nullptr;
}

void FileExtend::InstallResourceLoaders() {
    // Makes repeated calls harmless: only the first one registers the loaders.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Both loaders here pass false and open the file themselves from the source path, unlike the
    // JSON assets, which pass true and receive a parsed document.
    engine::Resources::RegisterLoader<engine::AudioClip>(
        {".ogg", ".wav", ".flac"}, false,
        [](const engine::AssetSource& source, std::string& error) -> std::shared_ptr<engine::AudioClip> {
            auto clip = engine::AudioClip::Load(engine::Resources::Root() / source.path);
            // The sound loader gives no reason of its own here, so the message is made from the
            // display name; the texture loader below fills in the error itself.
            if (!clip) error = source.display + ": not a sound file";
            return clip;
        });
    engine::Resources::RegisterLoader<engine::Texture2D>(
        {".png", ".jpg", ".jpeg"}, false,
        [](const engine::AssetSource& source, std::string& error) -> std::shared_ptr<engine::Texture2D> {
            return engine::Texture2D::Load((engine::Resources::Root() / source.path).string(), &error);
        });
}

bool FileExtend::IsWebAddress(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::filesystem::path FileExtend::LocalPathOf(const std::string& url) {
    if (StartsWithNoCase(url, "file://")) return std::filesystem::path(url.substr(7));
    return std::filesystem::path(url);
}

void FileExtend::SetTextureRequestFactory(TextureRequestFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<FileExtend::TextureRequest> FileExtend::MakeTextureRequest(const std::string& url) {
    // An installed factory is asked first and may return null to leave an address to the built-in
    // choice below.
    if (Factory())
        if (auto r = Factory()(url)) return r;
    if (IsWebAddress(url)) return std::make_shared<OfflineTextureRequest>(url);
    return std::make_shared<LocalTextureRequest>(url);
}

// The address is taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first wait.
engine::Routine FileExtend::DOLoadTexture(
    std::function<void(std::shared_ptr<engine::Texture2D>, FileStatus)> result, std::string url) {
    std::shared_ptr<TextureRequest> request = MakeTextureRequest(url);
    float lastProgress = 0.0f;
    float stalled = 0.0f;
    while (!request->isDone()) {
        const float progress = request->downloadProgress();
        // Any change in progress restarts the stall clock, so the limit is on five seconds without
        // movement, not on the whole download. One that advances every four seconds can go on
        // indefinitely.
        if (progress != lastProgress) {
            lastProgress = progress;
            stalled = 0.0f;
        } else {
            // Game time: a paused game never gives up on a download.
            stalled += engine::Time::deltaTime();
            if (stalled >= 5.0f) {
                engine::Log::Error("[FileHelper] DOLoadTexture: " + url + " TimeOut");
                request->Abort();
                request.reset();
                if (result) result(nullptr, FileStatus::TimeOut);
                co_return;
            }
        }
        // Reached only while a request is unfinished, so one that is done on the first poll
        // reports no progress at all.
        OnProcessChanged.Invoke(lastProgress);
        co_await engine::NextFrame{};
    }
    // Status and texture are both taken out before the request is released below.
    const FileStatus status = request->status();
    std::shared_ptr<engine::Texture2D> texture = status == FileStatus::Success ? request->texture() : nullptr;
    if (status != FileStatus::Success || !texture) {
        engine::Log::Error(request->error());
        request.reset();
        // A request that claims success but has no texture is passed on as Fail, so a Success
        // result always carries a texture.
        if (result) result(nullptr, status == FileStatus::Success ? FileStatus::Fail : status);
        co_return;
    }
    request.reset();
    engine::Log::Info("[FileHelper] DOLoadTexture:  " + url);
    if (result) result(std::move(texture), FileStatus::Success);
}

engine::Routine FileExtend::DOLoadSprite(std::string url, std::function<void(engine::SpriteRef)> result) {
    std::shared_ptr<engine::Texture2D> texture;
    FileStatus status = FileStatus::Fail;
    co_await DOLoadTexture(
        [&](std::shared_ptr<engine::Texture2D> t, FileStatus s) {
            texture = std::move(t);
            status = s;
        },
        url);
    engine::SpriteRef sprite;
    if (status == FileStatus::Success && texture) {
        try {
            if (texture->width() <= 0 || texture->height() <= 0)
                throw std::runtime_error("the texture is empty");
            auto s = std::make_shared<engine::Sprite>();
            s->name = FileUtils::GetNameByPath(url);
            // The sprite refers to its texture by name, not by pointer, so it depends on the name
            // the request gave the texture; local files get their absolute path.
            s->texture = texture->name();
            s->rect = engine::Rect{0.0f, 0.0f, static_cast<float>(texture->width()),
                                   static_cast<float>(texture->height())};
            sprite = std::move(s);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("DoLoadSprite: ") + e.what());
            sprite = nullptr;
        }
    }
    // Called for failures as well, with a null sprite; the reason is found only in the log.
    if (result) result(std::move(sprite));
}

// No network stack in this build: nothing is ever reachable.
int FileExtend::ReadReachability() { return 0; }

bool FileExtend::IsConnected() {
    // Stores the fresh reading in the shared field as well as returning the answer. The values 1
    // and 2 are the ones NetworkType calls "Mobile" and "Wifi".
    network = ReadReachability();
    isConnected = network == 1 || network == 2;
    return isConnected;
}

std::string FileExtend::NetworkType() {
    network = ReadReachability();
    if (network == 1) return "Mobile";
    if (network == 2) return "Wifi";
    return "Unknow";
}

// Keeps only the last three parts: "a/b/c/d.png" becomes "b/c/d.png", while "c/d.png" has too few
// and gives an empty string. A trailing slash adds an empty part, so "a/b/c/" gives "b/c/".
std::string FileExtend::HideUrl(const std::string& url) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = url.find('/', start);
        parts.push_back(url.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.size() < 3) return "";
    return parts[parts.size() - 3] + "/" + parts[parts.size() - 2] + "/" + parts[parts.size() - 1];
}

}  // namespace game
