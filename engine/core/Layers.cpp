/*
 * Keeps one process-wide table of 32 layer names, which lookups, renames and masks all share;
 * unnamed slots hold an empty string.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, Layers::kCount> Defaults() {
    std::array<std::string, Layers::kCount> a{};
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
}
std::array<std::string, Layers::kCount>& Names() {
    static auto names = Defaults();
    return names;
}
}  // namespace

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Names()[static_cast<std::size_t>(layer)];
}

int Layers::NameToLayer(const std::string& name) {
    // Without this check an empty name would match the first unnamed slot, which is 3 in the
    // default table.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<std::size_t>(layer)] = name;
}

int Layers::GetMask(std::initializer_list<std::string> names) {
    unsigned mask = 0;
    for (const auto& n : names) {
        int l = NameToLayer(n);
        // With the default names, "Default" and "UI" give 1 | 32 = 33. The unsigned shift keeps
        // layer 31 well defined.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void Layers::Reset() { Names() = Defaults(); }

}  // namespace engine
