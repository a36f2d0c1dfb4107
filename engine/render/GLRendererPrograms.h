#pragma once
// The renderer's two GL programs (meshes, UI), compiled and linked. The window backend may make
// them ahead, on the thread that opens the context while the game boots, and hand them over
// once the context is current on the main thread; the renderer takes them from here, or
// compiles its own when there are none for its context.
#include <cstdint>
#include <string>

namespace engine {

class GLRendererPrograms {
public:
    // With a context current on the calling thread: compiles both programs for it. A failure
    // leaves nothing prepared; the renderer then compiles on its own and reports the error.
    static void Prepare();
    // The context the programs were made in is now current here, as GraphicsDevice::generation().
    static void Adopt();
    // The prepared program for the current context, handed over once; 0 when there is none.
    static std::uint32_t TakeMesh();
    static std::uint32_t TakeUi();
    // How many prepared programs a renderer has taken so far.
    static int handedOver() { return handedOver_; }

    // Compiles and links one program in the current context; 0 with `error` set on failure.
    static std::uint32_t Link(const std::string& vertex, const std::string& fragment, std::string& error);

private:
    static std::uint32_t Take(std::uint32_t& program);

    static inline std::uint32_t mesh_ = 0;
    static inline std::uint32_t ui_ = 0;
    static inline bool pending_ = false;  // made by Prepare, not adopted yet
    static inline bool adopted_ = false;
    static inline std::uint64_t generation_ = 0;
    static inline int handedOver_ = 0;
};

}  // namespace engine
