/*
 * Keeps the debug switch and the in-game log in static state, with the live overlay object as
 * their display. A change of the switch, whether from the secret button, the toggle or the stored
 * preference, goes through one setter that tells listeners, updates the controls and saves. Log
 * lines go to the engine's log in any case, but are kept for the panel only while an overlay is
 * registered. Awake has to run first, since it registers the overlay and connects its controls.
 */
#include "game/debug/DebugMode.h"

#include <exception>

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "game/data/DataManager.h"
#include "game/data/UserData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIToast.h"
#include "game/util/LocalClock.h"

namespace game {

THRONG_COMPONENT(DebugMode, field("debugModeToggle", &DebugMode::debugModeToggle),
                 field("buttonDebugModeButton", &DebugMode::buttonDebugModeButton),
                 field("debugGroup", &DebugMode::debugGroup),
                 field("sendDebugButton", &DebugMode::sendDebugButton),
                 field("showLogPanelToggle", &DebugMode::showLogPanelToggle),
                 field("logPanel", &DebugMode::logPanel), field("textLog", &DebugMode::textLog),
                 field("textWinLose", &DebugMode::textWinLose),
                 field("eventsDebugShow", &DebugMode::eventsDebugShow));

namespace {

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// Reduces the ticks to seconds within the day, then replaces each run of a known letter; other
// characters are copied as they are. At 68,709 seconds the hour is 19, the minute 1145 % 60 = 5
// and the second 9.
std::string DebugMode::FormatTime(long long ticks, const std::string& pattern) {
    const long long secondsOfDay = (ticks / LocalClock::TicksPerSecond) % 86'400;
    const int hour = static_cast<int>(secondsOfDay / 3600);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);
    // Hours 0 and 12 both read 12, while 19 reads 7.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        // Runs longer than two count as two, so "hhh" gives the same as "hh".
        const bool two = run >= 2;
        switch (c) {
            case 'h':
                out += two ? TwoDigits(hour12) : std::to_string(hour12);
                break;
            case 'H':
                out += two ? TwoDigits(hour) : std::to_string(hour);
                break;
            case 'm':
                out += two ? TwoDigits(minute) : std::to_string(minute);
                break;
            case 's':
                out += two ? TwoDigits(second) : std::to_string(second);
                break;
            case 't':
                out += two ? (hour < 12 ? "AM" : "PM") : (hour < 12 ? "A" : "P");
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

// The flag is set before anyone is told, so listeners that ask for the mode read the new value.
// They are told even when the value has not changed. Without an overlay the switch still changes,
// but nothing is saved.
void DebugMode::IsDebugMode(bool value) {
    isDebugMode = value;
    OnDebugModeChanged.Invoke(value);
    if (DebugMode* self = instance.get()) {
        if (value)
            self->debugModeIsOnEvent.Invoke();
        else
            self->debugModeIsOffEvent.Invoke();
        self->Apply(value);
        // The object's name is the key, so renaming the object loses the stored setting.
        engine::Prefs::SetInt(self->gameObject()->name(), value ? 1 : 0);
        engine::Prefs::Save();
    }
}

void DebugMode::Apply(bool value) {
    if (debugModeToggle) {
        // Set silently, because a notification would come back through HandleDebugToggle into the
        // setter that called this.
        debugModeToggle->SetIsOnWithoutNotify(value);
        debugModeToggle->gameObject()->SetActive(value);
    }
    for (const auto& g : debugGroup)
        if (g) g->SetActive(value);
}

void DebugMode::Awake() {
    // Registered before the stored switch is restored below, because the setter reaches the
    // overlay through this handle.
    instance = this;
    // Guards against adding the listeners twice should Awake run again on the same object.
    if (!wired_) {
        if (showLogPanelToggle)
            showLogPanelToggle->onValueChanged.AddListener(engine::Bind<&DebugMode::ShowLogPanel>(this));
        else
            engine::Log::Warning("[UILog] showLogPanel is NULL");
        if (sendDebugButton)
            sendDebugButton->onClick.AddListener(engine::Bind<&DebugMode::SendDebugMode>(this));
        else
            engine::Log::Warning("[UILog] sendDebugButton is NULL");
        if (buttonDebugModeButton)
            buttonDebugModeButton->onClick.AddListener(engine::Bind<&DebugMode::ShowDebugMode>(this));
        else
            engine::Log::Warning("[UILog] buttonDebugModeButton is NULL");
    }
    if (debugModeToggle) {
        // Restoring runs the full setter, so the on or off event fires at start too. The toggle's
        // own listener is added only afterwards.
        IsDebugMode(engine::Prefs::GetInt(gameObject()->name(), 0) == 1);
        Apply(isDebugMode);
        if (!wired_)
            debugModeToggle->onValueChanged.AddListener(engine::Bind<&DebugMode::HandleDebugToggle>(this));
    }
    wired_ = true;
}

void DebugMode::OnDestroy() {
    // The controls may outlive the overlay (a scene torn down piece by piece).
    if (showLogPanelToggle)
        showLogPanelToggle->onValueChanged.RemoveListener(engine::Bind<&DebugMode::ShowLogPanel>(this));
    if (sendDebugButton)
        sendDebugButton->onClick.RemoveListener(engine::Bind<&DebugMode::SendDebugMode>(this));
    if (buttonDebugModeButton)
        buttonDebugModeButton->onClick.RemoveListener(engine::Bind<&DebugMode::ShowDebugMode>(this));
    if (debugModeToggle)
        debugModeToggle->onValueChanged.RemoveListener(engine::Bind<&DebugMode::HandleDebugToggle>(this));
    // A newer overlay may have registered itself since, and its handle must stay.
    if (instance.get() == this) instance.reset();
}

void DebugMode::ShowDebugMode() {
    showDebugModeCount += 1;
    // The first nine clicks only count. The count is never reset here, so every click from the
    // tenth on turns debug mode on again and refreshes the streaks.
    if (showDebugModeCount < kClicksToShow) return;
    UIToast::ShowLoading("Debug mode is show!", 3.0f, nullptr);
    IsDebugMode(true);
    UpdateWinLose();
}

void DebugMode::UpdateWinLose() {
    DebugMode* self = instance.get();
    if (!self || !self->textWinLose) return;
    UserData* user = DataManager::UserData();
    // With no user data loaded both streaks show as 0.
    const int win = user ? user->WinStreak() : 0;
    const int lose = user ? user->LoseStreak() : 0;
    self->textWinLose->text("WS:" + std::to_string(win) + "  LS:" + std::to_string(lose));
}

void DebugMode::Log(const std::string& log, bool isError) {
    // A failure while adding a line is reported to the engine's log instead of reaching the code
    // that logged it.
    try {
        AddLine(log, isError);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[UILog] : ") + e.what());
    }
}

void DebugMode::AddLine(const std::string& text, bool isError) {
    DebugMode* self = instance.get();
    if (self) {
        const std::string t = FormatTime(LocalClock::NowTicks(), datePatt);
        // The oldest line is at the back. The check for an empty list matters when eventsDebugShow
        // is 0 or less, where pop_back would otherwise run on nothing.
        if (!events.empty() && static_cast<int>(events.size()) >= self->eventsDebugShow) events.pop_back();
        if (isError) {
            // Inserted at the front, so it reads separator, error, separator.
            events.insert(events.begin(), kSeparator);
            events.insert(events.begin(), t + " - [ERROR] - " + text + "\n");
            events.insert(events.begin(), kSeparator);
        } else {
            events.insert(events.begin(), t + " - " + text + "\n");
        }
    }
    if (isError)
        engine::Log::Error(text);
    else
        engine::Log::Info(text);
    // Redrawn after the list has changed, whether or not the panel is open.
    if (self) self->SetLog(false);
}

// Clearing empties the shared list as well as the text; otherwise the text is rebuilt from the
// whole list.
void DebugMode::SetLog(bool clear) {
    if (clear) {
        events = {};
        if (textLog) textLog->text("");
        return;
    }
    if (!textLog) return;
    std::string all;
    for (const auto& line : events) all += line;
    textLog->text(all);
}

void DebugMode::ShowLogPanel(bool isOn) {
    if (logPanel) logPanel->SetActive(isOn);
    // Closing the panel clears the log, so sharing afterwards sends only lines added since.
    SetLog(!isOn);
}

void DebugMode::SendDebugMode() {
    std::string all;
    for (const auto& line : events) all += line;
    UIManager::Share("LogData", "LogData", all, "", "image/png", "");
}

void DebugMode::SwitchAutoPlay() {
    // The flag is static and is not written to the preferences, so it starts off in each run.
    IsAuto = !IsAuto;
    UIToast::ShowNotice(std::string("Auto play is turned ") + (IsAuto ? "ON" : "OFF") + "!");
}

}  // namespace game
