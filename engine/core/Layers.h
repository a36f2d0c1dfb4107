#pragma once
// The 32 named layers of game objects. Content names the rest ("Player", "DeadBody", ...).
#include <initializer_list>
#include <string>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    // The name of a layer ("" for an unnamed or out-of-range one).
    static const std::string& LayerToName(int layer);
    // The layer of a name, or -1.
    static int NameToLayer(const std::string& name);
    static void SetName(int layer, const std::string& name);
    // A bit mask of the named layers; unknown names are skipped.
    static int GetMask(std::initializer_list<std::string> names);
    static void Reset();  // back to the built-in names
};

}  // namespace engine
