#include "engine/render/PixelImage.h"

#include <stb_image_write.h>

namespace engine {

bool PixelImage::WritePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = path + ": the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace engine
