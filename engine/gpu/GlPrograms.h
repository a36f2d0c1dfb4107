#pragma once
// The renderer's two GL programs (meshes, the UI). A window backend that makes its context on a
// worker while the game loads has them compiled there too (the UI's drawn with once), so the
// first frames do not wait for the GL compiler: the renderer takes them instead of compiling.
#include <cstdint>
#include <string>

namespace engine {

class GlPrograms {
public:
    enum class Kind { Mesh, Ui };

    // Compiles and links one program in the current context; 0 with `error` set on failure.
    static std::uint32_t Link(const std::string& vertex, const std::string& fragment, std::string& error);
    // The renderer's program of `kind` in the current context, compiled here and now.
    static std::uint32_t Make(Kind kind, std::string& error);

    // With a new context current on the calling thread (any thread, before the context is
    // counted by GraphicsDevice): compiles both programs and draws nothing with the UI's, which
    // is when some drivers finish their work. Leaves GL state as a fresh context has it.
    static void CompileAhead();
    // The context those programs were made in is now current where the renderer draws, as
    // GraphicsDevice's current generation.
    static void HandedOver();
    // The program of `kind` compiled ahead for the current context, once; 0 when there is none
    // (never compiled ahead, it failed, another context, or already taken).
    static std::uint32_t Take(Kind kind);
    // The UI program's vertex layout (UiVertex: position, uv, colour) on the bound vertex array
    // and array buffer.
    static void DescribeUiVertices();
    // How many programs compiled ahead for the current context are not taken yet.
    static int waiting();
};

}  // namespace engine
