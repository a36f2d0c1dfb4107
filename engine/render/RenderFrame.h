#pragma once
// One camera's worth of drawing, as the frame builder hands it to a renderer: batches of
// instances (model matrix and colour each) sharing a mesh and a material.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine {

class Mesh;
class Material;

struct InstanceData {
    glm::mat4 model;
    Color color;
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
    float sortDistance = 0.0f;  // transparent batches draw far to near
};

struct SceneLighting {
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec3 lightColor{0.0f};                   // colour times intensity; zero without a light
    glm::vec3 ambient{0.4f};
    bool fog = false;
    Color fogColor{0.5f};
    float fogStart = 0.0f, fogEnd = 300.0f;
};

struct CameraPass {
    glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec4 pixelRect{0.0f};
    std::shared_ptr<RenderTexture> target;  // none: the screen
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor = colors::black;
    SceneLighting lighting;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    std::vector<InstanceData> instances;
    int culled = 0;
};

}  // namespace engine
