/*
 * Encodes the image to PNG in memory, then writes it with C stdio so that a failure can be
 * reported with the system's reason. Each failure returns false and fills error when the caller
 * passed one.
 */
#include "engine/render/PixelImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

namespace engine {

namespace {
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* p = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), p, p + size);
}
}  // namespace

bool PixelImage::WritePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = path + ": the image is empty";
        return false;
    }
    // Encoded in memory and written here: stb's own file writer never says why a write failed.
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba.data(), width * 4)) {
        if (error) *error = path + ": the PNG could not be encoded";
        return false;
    }
    auto reason = [&](const char* what) {
        if (error)
            *error = path + ": " + what + " (" + (errno ? std::strerror(errno) : "unknown error") + ")";
        return false;
    };
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return reason("cannot open it for writing");
    // fflush pushes buffered bytes out now, so a full disk can show up here while errno still
    // tells why.
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
    // fclose may overwrite errno, so the write's value is saved first and put back for reason.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written) {
        errno = writeErrno;
        return reason("writing failed");
    }
    if (!closed) return reason("writing failed");
    return true;
}

}  // namespace engine
