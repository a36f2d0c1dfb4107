/*
 * Turns the life-cycle calls a component gets into "label.Call" strings in one shared journal,
 * with an optional hook run after OnEnable, Start and Update. CallsOf then picks out the calls of
 * one label, and Joined flattens them into a line for comparing. The journal outlives a single
 * test, so a test that reads it must clear it first.
 */
#pragma once
// A component that writes every life-cycle call it receives into a shared journal.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace coretest {

// The static inside an inline function is one object for the whole program, so sources that
// include this header share the same journal.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public engine::Component {
public:
    explicit Probe(std::string l = "p", bool throwInAwake = false)
        : label(std::move(l)), throwInAwake_(throwInAwake) {}
    std::string label;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onEnable;
    std::function<void(Probe&)> onStart;

    void Awake() override {
        Note("Awake");
        // Thrown after the note, so the journal shows the Awake call even when it failed.
        if (throwInAwake_) throw std::runtime_error("early boom");
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    bool throwInAwake_;
    void Note(const char* what) { Journal().push_back(label + "." + what); }
};

// Journal entries of one label only, without the label ("a.Update" -> "Update").
inline std::vector<std::string> CallsOf(const std::string& label,
                                        const std::vector<std::string>& j = Journal()) {
    std::vector<std::string> out;
    // The dot belongs to the prefix, so "Stage1" does not pick up "Stage10.Update".
    for (const auto& e : j)
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

inline std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

}  // namespace coretest
