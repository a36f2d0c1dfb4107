#pragma once
// The enabled mesh renderers in one dense list, kept in step with the scene: a renderer joins
// when enabled, leaves when disabled or destroyed, and changes group (the mesh and material it
// draws with) when those change; layers are looked at again only after some object changed
// layer. The list keeps the order renderers joined in, so the parts of one body sit side by
// side and a frame touches each body's memory once; each group knows how many members it has,
// so a frame can lay out every group's instances before it walks the list.
#include <cstdint>
#include <vector>

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class Transform;

class MeshRenderList {
public:
    // 32 bytes: the frame walks every member each frame, so the list is kept tight.
    struct Member {
        MeshRenderer* renderer;  // null: a renderer that left (the gap closes in Sync)
        const Transform* transform;
        int group;
        // The frame build's notes. The low half of the chain stamp it last made this member's
        // world pose at without keeping it: a pose that comes round unchanged is kept in the
        // transform from then on (a chance match of halves only keeps a pose early).
        std::uint32_t seenStamp = ~std::uint32_t{0};
        // The low half of the address of the parent `back` was looked for under (0: not yet),
        // so a part moved to another parent is looked for again; the walk checks the member
        // `back` names before it takes that member's pose.
        std::uint32_t linkedUp = 0;
        std::uint8_t layer;  // the object's layer, to test against a camera's mask
        // How many places before this one the member whose transform is this one's parent sits
        // (a body's upper arm for its forearm); 0 when none within reach.
        std::uint8_t back = 0;
        bool keptLast = true;  // the last frame read the transform's kept pose: ask for all of it
    };
    // How far back a member's parent is looked for: a body's parts sit side by side.
    static constexpr int kLinkReach = 15;
    struct Group {
        const Mesh* mesh = nullptr;  // null: renderers that draw only their blob shadow
        const Material* material = nullptr;
        int count = 0;  // members; an emptied group waits for a new pairing to take its place
    };

    static void Add(MeshRenderer* renderer);
    static void Remove(MeshRenderer* renderer);
    // After the renderer's mesh or material changed.
    static void Regroup(MeshRenderer* renderer);
    // Before a frame walks the list: closes the gaps left by renderers that went, in order, and
    // brings the members' layers up to date.
    static void Sync();
    // Writable: the frame build keeps its notes (links, stamps) in the members.
    static std::vector<Member>& members();
    // Finds again which member, if any, holds the parent of the member at `slot`.
    static void Relink(std::size_t slot);
    // The low half of a transform's address, as `linkedUp` keeps it.
    static std::uint32_t AddressKey(const Transform* t);
    static const std::vector<Group>& groups();
    static int size();
};

}  // namespace engine
