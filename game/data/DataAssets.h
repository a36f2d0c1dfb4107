#pragma once
// Teaches the content layer the game's own data assets, so that
//     engine::Resources::Load<ConfigAsset>(ConfigAsset::kPath)
// reads them with their own readers, which name the file and the field of anything malformed.
// The app and every test that loads them call Register once before loading; calling it again
// is harmless.
namespace game {

class DataAssets {
public:
    static void Register();
};

}  // namespace game
