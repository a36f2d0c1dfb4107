#pragma once
// Gives a stage its own track: when the stage is loaded the music switches to `track` (it
// starts with the run, as any track does), and when the stage goes the usual track comes back.
// Boss roads carry one with "theme_boss".
#include <string>

#include "engine/core/Component.h"

namespace game {

class StageMusic : public engine::Component {
public:
    std::string track = "theme_boss";
    std::string trackAfter = "theme_run";  // the one every other stage plays

    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "StageMusic"; }

private:
    static void Switch(const std::string& to);
};

}  // namespace game
