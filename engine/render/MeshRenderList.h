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
    struct Member {
        MeshRenderer* renderer;  // null: a renderer that left (the gap closes in Sync)
        const Transform* transform;
        std::uint32_t layerBit;  // 1 << the object's layer, to test against a camera's mask
        int group;
        // The member a few places before this one whose transform is this one's parent (a
        // body's upper arm for its forearm), or -1; found for `linkedUp`, the parent it was
        // looked for under, so a part moved to another parent is looked for again.
        int link = -1;
        bool keptLast = true;  // the last frame read the transform's kept pose: ask for all of it
        const Transform* linkedUp = nullptr;
        // The chain stamp the frame build last made this member's world pose at without keeping
        // it: a pose that comes round unchanged is kept in the transform from then on.
        std::uint64_t seenStamp = ~std::uint64_t{0};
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
    static const std::vector<Group>& groups();
    static int size();
};

}  // namespace engine
