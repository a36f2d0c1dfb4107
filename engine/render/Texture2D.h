#pragma once
// An RGBA8 image the renderer can sample: loaded from a PNG (or any format stb_image reads),
// made of one colour, or filled by code. Rows are stored top row first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

struct GpuResource;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture2D {
public:
    Texture2D(int width, int height);

    // Null with `error` set (the file and the reason) when it cannot be read.
    static std::shared_ptr<Texture2D> Load(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture2D> Solid(Color color, int size = 1);
    static const std::shared_ptr<Texture2D>& white();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void name(std::string v) { name_ = std::move(v); }

    // x from the left, y from the top; clear for a texture without CPU pixels.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    std::vector<std::uint8_t>& pixels() { return pixels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Call after changing pixels so the GPU copy is refreshed.
    void Apply() { ++version_; }
    std::uint32_t version() const { return version_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Drawn into by the GPU (a RenderTexture): the renderer never uploads its CPU pixels.
    bool isRenderTarget() const { return renderTarget_; }

    std::shared_ptr<GpuResource> gpu;

protected:
    struct GpuOnly {};
    // A texture whose pixels live on the GPU only: no CPU copy is kept.
    Texture2D(int width, int height, GpuOnly);
    bool renderTarget_ = false;

private:
    int width_, height_;
    std::string name_ = "Texture";
    std::vector<std::uint8_t> pixels_;
    std::uint32_t version_ = 1;
};

}  // namespace engine
