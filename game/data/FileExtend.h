#pragma once
// The game's file helper. Two halves:
//  - the save store: a record in the persistent data folder as "<name>.gd", read and written
//    whole. Writes go to a temporary file that is flushed and renamed over the old one, so a
//    crash or a full disk mid-save never costs the previous save. Reading trusts nothing in the
//    file: anything that is not a sound stream of the asked-for record is logged and the caller
//    gets nothing (and starts with fresh data);
//  - loading: packed resources by name and type, pictures from a local file as a texture or a
//    sprite, and the network reachability (this build has no network: web addresses report
//    NoInternet).
//
// Everything is static. The component exists once in the start-up scene only so that scenes
// can name it; the operations do not need it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Delegate.h"
#include "engine/core/FileIO.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "game/data/FileStatus.h"
#include "game/data/GameData.h"
#include "game/data/GameDataSerializer.h"

namespace game {

// How a record type turns into the bytes of its file and back. Read throws (any std::exception)
// for bytes that are not a whole, sound record of this type.
template <class T>
struct SaveCodec;

template <>
struct SaveCodec<GameData> {
    static std::vector<std::uint8_t> Write(const GameData& data) { return SaveToBytes(data); }
    static GameData Read(std::span<const std::uint8_t> bytes) { return LoadFromBytes(bytes); }
};

class FileExtend : public engine::Component {
public:
    static inline engine::Handle<FileExtend> instance;

    // ---- The save store.

    // The record saved under `name`, or nothing (no file, or a file that is not one).
    template <class T>
    static std::optional<T> LoadData(const std::string& name);
    // Returns whether the record is now on disk; a failure leaves the previous file as it was.
    template <class T>
    static bool SaveData(const std::string& name, const T& data);
    // The full path of a file in the persistent data folder.
    static std::string FileNameToPath(const std::string& fileName);
    // Deletes the file at a full path, if there is one.
    static void Delete(const std::string& path);
    // Deletes the record saved under `name`.
    static void DeleteData(const std::string& name);
    // Writes raw bytes to a full path (making its folder), then reports Success, NotFound (the
    // disk refused) or Fail (anything else) to `status` when one is given.
    static void Save(std::function<void(FileStatus)> status, const std::string& path,
                     const std::vector<std::uint8_t>& bytes);
    // At launch, before anything reads the data folder: takes it for this run and removes the
    // temporary files that crashes inside saves left there. HeldByAnother: another copy of the
    // game is playing on this folder, and this one must not write it.
    static engine::DataFolder::Claim ClaimDataFolder();
    // Whether a plain file name is one the game writes in its data folder (records, a record kept
    // aside because it would not load, the preferences).
    static bool IsOwnFile(std::string_view fileName);
    // Writes a record as indented JSON (through its to_json). Failures are thrown to the caller.
    template <class T>
    static void SaveItemJson(const T& data, const std::string& path);

    // ---- Loading.

    // The last reachability read: 0 none, 1 mobile data, 2 local network.
    static inline bool isConnected = false;
    static inline int network = 0;
    // Progress of the picture loader, 0 to 1, once a frame while it waits.
    static inline engine::Notification<float> OnProcessChanged;

    // A packed resource by path without extension ("tracks/theme_run"), as text (TextAsset),
    // an audio clip or a texture; any other type reports Fail at once. A missing one: NotFound.
    template <class T>
    static engine::Routine DOLoadRes(std::function<void(std::shared_ptr<T>, FileStatus)> result,
                                     std::string fileName);
    // A picture from a local path or a file:// address. A request whose progress stands still
    // for 5 s of game time is abandoned with TimeOut.
    static engine::Routine DOLoadTexture(
        std::function<void(std::shared_ptr<engine::Texture2D>, FileStatus)> result, std::string url);
    // The same as a sprite of the whole picture; nothing for any failure.
    static engine::Routine DOLoadSprite(std::string url, std::function<void(engine::SpriteRef)> result);
    // A record from a JSON file at a local path or file:// address (through its from_json).
    template <class T>
    static engine::Routine DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                          std::string url);

    static bool IsConnected();
    // "Mobile", "Wifi" or "Unknow".
    static std::string NetworkType();
    // The last three "/"-separated parts of an address (for log lines), or "" for a short one.
    static std::string HideUrl(const std::string& url);

    // What DOLoadTexture waits on. The built-in one reads local files; other transports (and
    // tests) plug their own in with SetTextureRequestFactory.
    class TextureRequest {
    public:
        virtual ~TextureRequest() = default;
        virtual bool isDone() = 0;
        virtual float downloadProgress() = 0;
        virtual void Abort() {}
        // Once done: Success with a texture, or what went wrong and why.
        virtual FileStatus status() = 0;
        virtual std::shared_ptr<engine::Texture2D> texture() = 0;
        virtual std::string error() = 0;
    };
    using TextureRequestFactory = std::function<std::shared_ptr<TextureRequest>(const std::string& url)>;
    // Null puts the built-in request back.
    static void SetTextureRequestFactory(TextureRequestFactory factory);
    static std::shared_ptr<TextureRequest> MakeTextureRequest(const std::string& url);
    // "http://..." or "https://...".
    static bool IsWebAddress(const std::string& url);
    // The local file a file:// address or a plain path names.
    static std::filesystem::path LocalPathOf(const std::string& url);

    // Lets content name audio clips and textures by path (scene fields, DOLoadRes). Idempotent.
    static void InstallResourceLoaders();
    // A packed resource read now; null when there is none.
    static std::shared_ptr<engine::AudioClip> LoadAudioResource(const std::string& fileName);
    static std::shared_ptr<engine::Texture2D> LoadTextureResource(const std::string& fileName);

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

private:
    // The file of record `name` handed to `read`; logs and returns false for every failure.
    static bool LoadRecord(const std::string& name,
                           const std::function<void(std::span<const std::uint8_t>)>& read);
    static bool SaveRecord(const std::string& name, const std::function<std::vector<std::uint8_t>()>& write);
    static int ReadReachability();

    template <class T>
    static void Report(const std::function<void(std::shared_ptr<T>, FileStatus)>& result,
                       std::shared_ptr<T> asset) {
        if (!result) return;
        if (asset)
            result(std::move(asset), FileStatus::Success);
        else
            result(nullptr, FileStatus::NotFound);
    }
};

template <class T>
std::optional<T> FileExtend::LoadData(const std::string& name) {
    std::optional<T> out;
    if (!LoadRecord(name, [&](std::span<const std::uint8_t> bytes) { out = SaveCodec<T>::Read(bytes); }))
        out.reset();
    return out;
}

template <class T>
bool FileExtend::SaveData(const std::string& name, const T& data) {
    return SaveRecord(name, [&] { return SaveCodec<T>::Write(data); });
}

template <class T>
void FileExtend::SaveItemJson(const T& data, const std::string& path) {
    const nlohmann::json j = data;
    std::string error;
    if (!engine::WriteFileAtomic(path, j.dump(4), &error)) throw std::runtime_error(error);
    engine::Log::Info("File created: " + path);
}

template <class T>
engine::Routine FileExtend::DOLoadRes(std::function<void(std::shared_ptr<T>, FileStatus)> result,
                                      std::string fileName) {
    if constexpr (std::is_same_v<T, engine::TextAsset>) {
        auto request = engine::Resources::LoadAsync<engine::TextAsset>(fileName);
        while (!request->isDone()) co_await engine::NextFrame{};
        Report<T>(result, request->asset<engine::TextAsset>());
    } else if constexpr (std::is_same_v<T, engine::AudioClip> || std::is_same_v<T, engine::Texture2D>) {
        // Decoded on the main thread after the same frames a content load takes, so callers see
        // the same timing whatever they load; the clip cache stays ours to release.
        for (int i = 0; i < std::max(1, engine::Resources::asyncFrames); ++i) co_await engine::NextFrame{};
        if constexpr (std::is_same_v<T, engine::AudioClip>)
            Report<T>(result, LoadAudioResource(fileName));
        else
            Report<T>(result, LoadTextureResource(fileName));
    } else {
        if (result) result(nullptr, FileStatus::Fail);
    }
}

template <class T>
engine::Routine FileExtend::DODownloadJson(std::function<void(std::optional<T>, FileStatus)> result,
                                           std::string url) {
    co_await engine::NextFrame{};
    if (IsWebAddress(url)) {
        engine::Log::Error("[FileHelper] DODownloadJson: no network for " + HideUrl(url));
        if (result) result(std::nullopt, FileStatus::NoInternet);
        co_return;
    }
    std::string error;
    auto text = engine::ReadWholeFile(LocalPathOf(url), &error);
    if (!text) {
        engine::Log::Error("[FileHelper] DODownloadJson: " + url + " " + error);
        if (result) result(std::nullopt, FileStatus::Fail);
        co_return;
    }
    std::optional<T> record;
    try {
        record = nlohmann::json::parse(*text).get<T>();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[FileHelper] DODownloadJson: ") + e.what());
    }
    if (result) {
        if (record)
            result(std::move(record), FileStatus::Success);
        else
            result(std::nullopt, FileStatus::Exception);
    }
}

}  // namespace game
