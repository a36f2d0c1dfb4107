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
    };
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
    static const std::vector<Member>& members();
    static const std::vector<Group>& groups();
    static int size();
};

}  // namespace engine
