#pragma once
// What the data manager asks of the UI, which sits above it: the build number the UI ships with,
// and an error toast for the player. The game's installation puts the real UI in; until it does
// (a test of the data alone), there is no UI: no toast, and the build number the UI manager
// itself reads when it has no instance.
#include <memory>
#include <string>

namespace game {

class DataUi {
public:
    static constexpr int kNoBuild = 100000;

    virtual ~DataUi() = default;
    virtual int BundleVersion() const = 0;
    virtual void ShowError(const std::string& message) = 0;

    // The installed UI, or the one that is not there.
    static DataUi& Current();
    // Puts `ui` in; nullptr takes it out again.
    static void Install(std::shared_ptr<DataUi> ui);

private:
    static inline std::shared_ptr<DataUi> installed_;
};

}  // namespace game
