/*
 * Keeps the enabled renderers in one list, in joining order, and counts them per mesh and material
 * pairing in a second list. Add and Remove take a renderer in and out and Regroup moves it between
 * groups; the renderer itself stores its slot and its group index, so no call has to scan the list
 * for it. A group's index stays fixed while it has members, and a member's slot changes only when
 * Sync closes gaps. All state sits in one static State without a lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/MeshRenderList.h"

#include <functional>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Compared by address only; nothing here reads through either pointer, so a null mesh or material
// is a valid key too.
struct Key {
    const Mesh* mesh;
    const Material* material;
    bool operator==(const Key& o) const { return mesh == o.mesh && material == o.material; }
};
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        return std::hash<const void*>()(k.mesh) * 31u ^ std::hash<const void*>()(k.material);
    }
};

struct State {
    std::vector<MeshRenderList::Member> members;
    std::vector<MeshRenderList::Group> groups;
    std::unordered_map<Key, int, KeyHash> lookup;  // only touched when a renderer changes group
    std::vector<int> freeGroups;
    int size = 0;
    unsigned layersSeen = 0;
};

State& S() {
    static State s;
    return s;
}

// The shift needs a layer from 0 to 31; layer 3 gives 8.
std::uint32_t LayerBit(const MeshRenderer* r) { return 1u << r->gameObject()->layer(); }

int Join(const Mesh* mesh, const Material* material) {
    State& s = S();
    auto [it, fresh] = s.lookup.try_emplace(Key{mesh, material}, -1);
    if (fresh) {
        if (s.freeGroups.empty()) {
            it->second = static_cast<int>(s.groups.size());
            s.groups.emplace_back();
        } else {
            it->second = s.freeGroups.back();
            s.freeGroups.pop_back();
        }
        MeshRenderList::Group& g = s.groups[static_cast<std::size_t>(it->second)];
        g.mesh = mesh;
        g.material = material;
    }
    ++s.groups[static_cast<std::size_t>(it->second)].count;
    return it->second;
}

void Leave(int group) {
    State& s = S();
    MeshRenderList::Group& g = s.groups[static_cast<std::size_t>(group)];
    if (--g.count > 0) return;
    // The pairing may never come back (a material copy that is gone): free its place.
    s.lookup.erase(Key{g.mesh, g.material});
    s.freeGroups.push_back(group);
    // Cleared only after the lookup entry is erased, since the key is built from these fields.
    g.mesh = nullptr;
    g.material = nullptr;
}

}  // namespace

void MeshRenderList::Add(MeshRenderer* r) {
    if (r->renderSlot_ >= 0) return;
    State& s = S();
    r->renderGroup_ = Join(r->mesh().get(), r->sharedMaterial().get());
    r->renderSlot_ = static_cast<int>(s.members.size());
    s.members.push_back(Member{r, r->transform(), LayerBit(r), r->renderGroup_});
    ++s.size;
}

void MeshRenderList::Remove(MeshRenderer* r) {
    if (r->renderSlot_ < 0) return;
    State& s = S();
    const auto slot = static_cast<std::size_t>(r->renderSlot_);
    if (slot < s.members.size() && s.members[slot].renderer == r) {
        // The slot is blanked, not erased, so the other renderers' slots stay right; whoever walks
        // members must skip null renderers.
        s.members[slot] = Member{nullptr, nullptr, 0u, -1};
        Leave(r->renderGroup_);
        --s.size;
    }
    r->renderSlot_ = -1;
    r->renderGroup_ = -1;
}

void MeshRenderList::Regroup(MeshRenderer* r) {
    if (r->renderSlot_ < 0) return;
    State& s = S();
    const Group& g = s.groups[static_cast<std::size_t>(r->renderGroup_)];
    if (g.mesh == r->mesh().get() && g.material == r->sharedMaterial().get()) return;
    // Join may grow groups and leave g dangling, so from here on the old group is reached by its
    // index.
    const int group = Join(r->mesh().get(), r->sharedMaterial().get());
    Leave(r->renderGroup_);
    r->renderGroup_ = group;
    s.members[static_cast<std::size_t>(r->renderSlot_)].group = group;
}

void MeshRenderList::Sync() {
    State& s = S();
    // Close the gaps once they are many; the order of those that stay is kept.
    const std::size_t gaps = s.members.size() - static_cast<std::size_t>(s.size);
    // With 80 gaps, 300 slots are compacted (320 > 300) but 400 are not. The index to never passes
    // from, so no unread member is overwritten.
    if (gaps > 64 && gaps * 4 > s.members.size()) {
        std::size_t to = 0;
        for (std::size_t from = 0; from < s.members.size(); ++from) {
            if (!s.members[from].renderer) continue;
            s.members[to] = s.members[from];
            s.members[to].renderer->renderSlot_ = static_cast<int>(to);
            ++to;
        }
        s.members.resize(to);
    }
    if (s.layersSeen != GameObject::layerChanges()) {
        s.layersSeen = GameObject::layerChanges();
        for (Member& m : s.members)
            if (m.renderer) m.layerBit = LayerBit(m.renderer);
    }
}

const std::vector<MeshRenderList::Member>& MeshRenderList::members() { return S().members; }

const std::vector<MeshRenderList::Group>& MeshRenderList::groups() { return S().groups; }

int MeshRenderList::size() { return S().size; }

}  // namespace engine
