#pragma once
// A slider with a formatted value label ("0.5", "50 %"), its value kept in the preferences under
// the scene object's name, and an animated set whose length grows with the graphics quality.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class UISlider : public engine::Component {
public:
    // ---- Designer fields.
    float scaleValue = 1.0f;  // the label shows value x scaleValue
    engine::Handle<engine::Text> valueText;
    std::string valueFormat = "#0.0";  // a .NET-style numeric format
    std::string valueName;             // appended to the number ("%", " dB")
    bool toUpper = true;
    bool autoUpdateStatus = true;
    bool autoSaveLoad = true;
    engine::Handle<engine::Slider> slider;  // else the one on this object

    float Value() const;
    void Value(float v);
    float MinValue() const;
    float MaxValue() const;
    bool WholeNumbers() const;
    float ScaleValue() const { return Value() * scaleValue; }
    void ScaleValue(float v) { Value(scaleValue != 0.0f ? v / scaleValue : v); }
    // Shows this text on the label instead of the value.
    void StringValue(const std::string& text);
    void OnChangedAction(engine::Delegate<void(float)> action);

    void UpdateStatus();
    void OnValueChanged(float value);
    // Animates to nextValue over quality x timeAnimation seconds (at once at the lowest level).
    void SetValueAnimation(float nextValue, float timeAnimation);

    // `value` written with a .NET numeric format: custom ("#0.0", "0%", "#,##0") or standard
    // ("F2", "N0", "P0"); anything else prints the value as it is.
    static std::string FormatNumber(double value, const std::string& format);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wantsFrameCalls() const override { return false; }

private:
    std::string Shown(std::string text) const;
    engine::TweenHandle animation_;
    bool listening_ = false;
};

}  // namespace game
