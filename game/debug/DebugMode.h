#pragma once
// The testers' overlay. Hidden until its secret button is clicked ten times; then it shows the
// debug switch and the debug-only objects, keeps a short in-game log (newest first) that can be
// shown in a panel or shared, and shows the player's win and lose streaks. The switch is kept in
// the preferences under this object's name, so debug mode survives a restart.
//
//   DebugMode::Log("Load game data...");
//   DebugMode::LogError("Stage scene missing");
//   DebugMode::IsDebugMode(true);
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"

namespace game {

class DebugMode : public engine::Component {
public:
    // The separator around an error line in the log.
    static constexpr const char* kSeparator = "--------------------\n";
    // Clicks on the secret button that reveal debug mode.
    static constexpr int kClicksToShow = 10;

    // ---- Designer fields.
    engine::Handle<engine::Toggle> debugModeToggle;
    engine::Handle<engine::Button> buttonDebugModeButton;
    // Actions for debug mode going on or off; wired by whoever owns the objects they touch.
    engine::UIEvent<> debugModeIsOnEvent;
    engine::UIEvent<> debugModeIsOffEvent;
    std::vector<engine::Handle<engine::GameObject>> debugGroup;
    engine::Handle<engine::Button> sendDebugButton;
    engine::Handle<engine::Toggle> showLogPanelToggle;
    engine::Handle<engine::GameObject> logPanel;
    engine::Handle<engine::Text> textLog;
    engine::Handle<engine::Text> textWinLose;
    int eventsDebugShow = 20;
    int showDebugModeCount = 0;

    // ---- Shared by the whole game.
    static inline engine::Handle<DebugMode> instance;
    static inline engine::Notification<bool> OnDebugModeChanged;
    static inline bool IsAuto = false;
    static inline std::string datePatt = "hh:mm:ss tt";
    static inline std::vector<std::string> events;  // newest first

    static bool IsDebugMode() { return isDebugMode; }
    static void IsDebugMode(bool value);

    // Adds a line to the in-game log and writes it to the engine's log.
    static void Log(const std::string& log, bool isError = false);
    static void Log(const char* log, bool isError = false) { Log(std::string(log ? log : ""), isError); }
    template <class T>
    requires(!std::is_convertible_v<const T&, std::string>) static void Log(const T& log,
                                                                            bool isError = false) {
        std::ostringstream text;
        text << log;
        Log(text.str(), isError);
    }
    template <class T>
    static void LogError(const T& log) {
        Log(log, true);
    }

    static void UpdateWinLose();
    void SetLog(bool clear);
    void SwitchAutoPlay();

    // What the overlay's controls do.
    void ShowDebugMode();
    void SendDebugMode();
    void ShowLogPanel(bool isOn);

    // A moment (ticks of the local clock) in a .NET-style pattern: "hh:mm:ss tt" gives "07:05:09 PM".
    static std::string FormatTime(long long ticks, const std::string& pattern);

    void Awake() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }
    std::string typeName() const override { return "DebugMode"; }

private:
    static void AddLine(const std::string& text, bool isError);
    void Apply(bool value);
    void HandleDebugToggle(bool isOn) { IsDebugMode(isOn); }

    static inline bool isDebugMode = false;
    bool wired_ = false;
};

}  // namespace game
