#include "game/ui/framework/UISlider.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/content/Registry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/QualityManager.h"

namespace game {

THRONG_COMPONENT(UISlider, field("scaleValue", &UISlider::scaleValue),
                 field("valueText", &UISlider::valueText), field("valueFormat", &UISlider::valueFormat),
                 field("valueName", &UISlider::valueName), field("toUpper", &UISlider::toUpper),
                 field("autoUpdateStatus", &UISlider::autoUpdateStatus),
                 field("autoSaveLoad", &UISlider::autoSaveLoad), field("slider", &UISlider::slider));

namespace {

// Works byte by byte; the cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One section of a custom numeric format, taken apart.
struct Pattern {
    // Literal text before the first placeholder and after the last one.
    std::string prefix, suffix;
    int minInt = 0;
    // Decimals beyond minDec are dropped when they are trailing zeros; maxDec is where the value
    // is rounded. "0.0##" gives 1 and 3.
    int minDec = 0, maxDec = 0;
    bool grouping = false;
    bool percent = false;
    bool any = false;  // has digit placeholders at all
};

Pattern Parse(const std::string& f) {
    Pattern p;
    bool inDecimals = false;
    int intPlaceholders = 0, firstIntZero = -1;
    int decIndex = 0;
    bool lastWasIntPlaceholder = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        // Chosen anew for each character, so literals move from prefix to suffix once the first
        // placeholder or decimal point has been seen.
        std::string& literal = p.any ? p.suffix : p.prefix;
        // Quoted text is copied without its quotes, so a 0, # or % inside it has no effect. A
        // missing closing quote takes the rest of the format.
        if (c == '\'' || c == '"') {
            std::size_t end = f.find(c, i + 1);
            if (end == std::string::npos) end = f.size();
            literal += f.substr(i + 1, end - i - 1);
            i = end;
            lastWasIntPlaceholder = false;
            continue;
        }
        if (c == '\\' && i + 1 < f.size()) {
            literal += f[++i];
            continue;
        }
        if (c == '0' || c == '#') {
            if (!p.any) p.any = true;
            if (inDecimals) {
                ++decIndex;
                p.maxDec = decIndex;
                if (c == '0') p.minDec = decIndex;
            } else {
                if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
                ++intPlaceholders;
                lastWasIntPlaceholder = true;
            }
            p.suffix.clear();  // text between placeholders belongs to the number's place
            continue;
        }
        if (c == '.' && !inDecimals) {
            inDecimals = true;
            p.any = true;
            lastWasIntPlaceholder = false;
            continue;
        }
        // A comma asks for thousands grouping only directly between integer placeholders, as in
        // "#,##0"; elsewhere it is ordinary text.
        if (c == ',' && !inDecimals && lastWasIntPlaceholder && i + 1 < f.size() &&
            (f[i + 1] == '#' || f[i + 1] == '0')) {
            p.grouping = true;
            continue;
        }
        // No continue here: the sign both scales the number by 100 and stays in the text.
        if (c == '%') p.percent = true;
        lastWasIntPlaceholder = false;
        literal += c;
    }
    // Digits are forced from the leftmost 0 onwards: "#,##0" has four integer placeholders with
    // the first 0 at index 3, so minInt is 1.
    p.minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
    return p;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" gets one before
        // index 1 and index 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

std::string FormatCustom(double value, const std::string& format) {
    // Sections: positive;negative;zero.
    std::vector<std::string> sections(1);
    // Split on semicolons, but copy escapes and quoted runs whole, marks included: a semicolon
    // inside them must not split, and Parse still has to recognise them.
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '\\' && i + 1 < format.size()) {
            sections.back() += c;
            sections.back() += format[++i];
        } else if (c == '\'' || c == '"') {
            std::size_t end = format.find(c, i + 1);
            if (end == std::string::npos) end = format.size() - 1;
            sections.back() += format.substr(i, end - i + 1);
            i = end;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    const bool negative = value < 0.0;
    std::string section = sections[0];
    bool sign = negative;
    // A negative section writes its own sign, so the automatic minus is switched off: -5 with
    // "0;(0)" gives "(5)". Without such a section the first one is used with a minus.
    if (negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    }
    if (value == 0.0 && sections.size() >= 3 && !sections[2].empty()) section = sections[2];

    Pattern p = Parse(section);
    // A section without placeholders shows only its text: "0;-0;'off'" reads "off" at zero.
    if (!p.any) return p.prefix + p.suffix;
    double magnitude = std::fabs(value) * (p.percent ? 100.0 : 1.0);
    // Infinite or very large values can't go through the integer arithmetic below, so they are
    // printed without grouping or decimals.
    if (!std::isfinite(magnitude) || magnitude >= 1e15) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", magnitude);
        return (sign ? "-" : "") + p.prefix + buf + p.suffix;
    }
    // Round as the value reads in 15 digits, halves away from zero: 0.15 shows as 0.2.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", magnitude);
    long double shown = std::strtold(buf, nullptr);
    long double scale = std::pow(10.0L, p.maxDec);
    // Whole and fractional digits come from one rounded integer, so a carry reaches the whole
    // part: 1.996 with "0.00" gives q = 200, hence 2 and 0, shown as "2.00".
    long long q = std::llroundl(shown * scale);
    long long whole = q / static_cast<long long>(scale);
    long long frac = q % static_cast<long long>(scale);

    // A zero whole part starts out empty, so only minInt can bring its 0 back: 0.5 is ".5" with
    // "#.0" and "0.5" with "0.0".
    std::string intDigits = whole == 0 ? std::string() : std::to_string(whole);
    while (static_cast<int>(intDigits.size()) < p.minInt) intDigits.insert(intDigits.begin(), '0');
    if (p.grouping) intDigits = Grouped(intDigits);
    std::string decDigits;
    if (p.maxDec > 0) {
        // The remainder has lost its leading zeros: 1.05 with "0.00" leaves 5, which must be
        // padded to "05" before trailing zeros are trimmed.
        decDigits = std::to_string(frac);
        while (static_cast<int>(decDigits.size()) < p.maxDec) decDigits.insert(decDigits.begin(), '0');
        while (static_cast<int>(decDigits.size()) > p.minDec && decDigits.back() == '0') decDigits.pop_back();
    }
    std::string number = intDigits;
    if (!decDigits.empty()) number += "." + decDigits;
    if (number.empty()) number = "0";
    // Tested after rounding, so -0.01 with "#0.0" reads "0.0" and not "-0.0".
    const bool zero = q == 0;
    return (sign && !zero ? "-" : "") + p.prefix + number + p.suffix;
}

}  // namespace

std::string UISlider::FormatNumber(double value, const std::string& format) {
    if (format.empty()) return FormatCustom(value, "0.##############");
    // Standard formats: a letter and an optional precision.
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const bool digitsOnly = std::all_of(format.begin() + 1, format.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    // Case doesn't matter and at most two precision digits are accepted; longer formats are read
    // as custom patterns.
    if (digitsOnly && format.size() <= 3 && (kind == 'F' || kind == 'N' || kind == 'P' || kind == 'D')) {
        const int precision = format.size() > 1 ? std::atoi(format.c_str() + 1) : (kind == 'D' ? 0 : 2);
        const std::string decimals =
            precision > 0 ? "." + std::string(static_cast<std::size_t>(precision), '0') : "";
        switch (kind) {
            case 'F':
                return FormatCustom(value, "0" + decimals);
            case 'N':
                return FormatCustom(value, "#,##0" + decimals);
            case 'P':
                // The percent sign in the pattern does the scaling: 0.5 with "P0" becomes "50 %".
                return FormatCustom(value, "#,##0" + decimals + " %");
            case 'D':
                // For D the precision is a minimum digit count and the fraction is cut, not
                // rounded: 7.9 with "D3" gives "007".
                return FormatCustom(std::trunc(value),
                                    std::string(static_cast<std::size_t>(std::max(precision, 1)), '0'));
        }
    }
    return FormatCustom(value, format);
}

float UISlider::Value() const { return slider ? slider->value() : 0.0f; }

void UISlider::Value(float v) {
    if (engine::Slider* s = slider.get()) s->value(v);
}

float UISlider::MinValue() const { return slider ? slider->minValue() : 0.0f; }
float UISlider::MaxValue() const { return slider ? slider->maxValue() : 0.0f; }
bool UISlider::WholeNumbers() const { return slider && slider->wholeNumbers(); }

std::string UISlider::Shown(std::string text) const { return toUpper ? Upper(std::move(text)) : text; }

void UISlider::StringValue(const std::string& text) {
    if (engine::Text* t = valueText.get()) t->text(Shown(text));
}

void UISlider::OnChangedAction(engine::Delegate<void(float)> action) {
    if (engine::Slider* s = slider.get()) s->onValueChanged.AddListener(std::move(action));
}

void UISlider::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
    engine::Slider* s = slider.get();
    if (!s) return;
    // The key is the object's name, so sliders on objects of the same name share one stored value.
    // With nothing stored, the slider's current value stays.
    if (autoSaveLoad) s->SetValueWithoutNotify(engine::Prefs::GetFloat(gameObject()->name(), s->value()));
}

void UISlider::Start() {
    engine::Slider* s = slider.get();
    if (!s) return;
    s->onValueChanged.AddListener(engine::Bind<&UISlider::OnValueChanged>(this));
    listening_ = true;
    // Awake restored the value without notifying, so the label has to be drawn here once.
    if (autoUpdateStatus) UpdateStatus();
}

void UISlider::OnDestroy() {
    animation_.Kill();
    // Removes only what Start added; the object may be destroyed before Start has run.
    if (listening_)
        if (engine::Slider* s = slider.get())
            s->onValueChanged.RemoveListener(engine::Bind<&UISlider::OnValueChanged>(this));
    listening_ = false;
}

void UISlider::UpdateStatus() {
    engine::Text* t = valueText.get();
    if (!t) return;
    // The upper-casing covers valueName too. With scaleValue 100, format "#0" and name "%", a
    // value of 0.5 reads "50%".
    t->text(Shown(FormatNumber(static_cast<double>(Value()) * scaleValue, valueFormat) + valueName));
}

void UISlider::OnValueChanged(float value) {
    (void)value;
    if (autoUpdateStatus) UpdateStatus();
    if (autoSaveLoad) {
        engine::Prefs::SetFloat(gameObject()->name(), Value());
        engine::Prefs::Save();
    }
}

void UISlider::SetValueAnimation(float nextValue, float timeAnimation) {
    engine::Slider* s = slider.get();
    if (!s) return;
    // Stop the running animation first, or two would move the same bar.
    animation_.Kill();
    // The quality level, held to 0 to 3, multiplies the duration: level 2 with 0.5 seconds runs
    // for 1 second.
    const int q = std::clamp(QualityManager::QualityInt(), 0, 3);
    if (q == 0 || timeAnimation <= 0.0f) {
        s->value(nextValue);
        UpdateStatus();
        return;
    }
    // The callbacks hold handles and test them on each call, since the slider or this component
    // may be gone before the animation ends.
    engine::Handle<engine::Slider> target = slider;
    engine::Handle<UISlider> self = this;
    // The steps only move the bar and the label; listeners (and the preferences) hear the end
    // value once, instead of a file write every frame.
    animation_ = engine::Tween::To([target] { return target ? target->value() : 0.0f; },
                                   [target, self](float v) {
                                       if (!target) return;
                                       target->SetValueWithoutNotify(v);
                                       if (self) self->UpdateStatus();
                                   },
                                   nextValue, static_cast<float>(q) * timeAnimation)
                     .SetTarget(s)
                     .SetUpdate(true)
                     .OnComplete([target, self, nextValue] {
                         if (!target) return;
                         target->SetValueWithoutNotify(nextValue);
                         // The silent set raises no event, so it is raised by hand, with the value
                         // the slider actually holds. The label is redrawn afterwards because
                         // OnValueChanged skips it when autoUpdateStatus is off.
                         target->onValueChanged.Invoke(target->value());
                         if (self) self->UpdateStatus();
                     });
}

}  // namespace game
