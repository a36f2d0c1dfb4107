/*
 * Builds the mesh and UI programs, either on demand through Make or early through CompileAhead.
 * Programs made early wait in one static record: CompileAhead fills it, HandedOver ties it to the
 * current context generation, and Take gives each program out once. The order matters, since Take
 * and waiting answer 0 until HandedOver has run. The record has no lock, so callers on different
 * threads must not overlap.
 */
#include "engine/gpu/GlPrograms.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/gpu/GraphicsDevice.h"
#include "engine/gpu/Shaders.h"
#include "engine/render/UiGeometry.h"

namespace engine {

namespace {

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        // The log is copied out before the shader is deleted, and the 0 returned tells Link to
        // stop.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Picks the shader dialect from the GL version string: "OpenGL ES 3.0" gives Es300, while "3.3.0"
// or a null string gives Desktop330.
ShaderDialect DialectOf(const char* version) {
    return version && std::string_view(version).find("OpenGL ES") != std::string_view::npos
               ? ShaderDialect::Es300
               : ShaderDialect::Desktop330;
}

std::uint32_t MakeIn(GlPrograms::Kind kind, ShaderDialect dialect, std::string& error) {
    if (kind == GlPrograms::Kind::Mesh)
        return GlPrograms::Link(Shaders::MeshVertex(dialect), Shaders::MeshFragment(dialect), error);
    return GlPrograms::Link(Shaders::UiVertex(dialect), Shaders::UiFragment(dialect), error);
}

}  // namespace

void GlPrograms::DescribeUiVertices() {
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    // The pointer is an offset into the buffer bound to GL_ARRAY_BUFFER at this call, and the
    // bound vertex array records both. Binding either one afterwards would leave the layout on the
    // wrong object.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
}

namespace {

// One triangle with no area, drawn in the state the UI pass draws in: the driver builds what it
// builds on a program's first draw, and no pixel changes.
void DrawNothingWithUi(GLuint program) {
    const std::array<UiVertex, 3> corners{};
    GLuint vao = 0, vbo = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenTextures(1, &texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STREAM_DRAW);
    GlPrograms::DescribeUiVertices();
    // The UI atlas: RGBA, bilinear, clamped.
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    // glUniform calls act on the program in use, so they must follow glUseProgram.
    glUniform2f(glGetUniformLocation(program, "u_surface"), 1.0f, 1.0f);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Waits until GL has carried out the draw, so its cost is paid here and not in a later frame.
    glFinish();
    // Back to a fresh context's state, which the renderer assumes.
    glUseProgram(0);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

struct Ahead {
    std::array<std::uint32_t, 2> programs{};  // by Kind
    bool handedOver = false;
    std::uint64_t context = 0;
};

Ahead& ahead() {
    static Ahead a;
    return a;
}

}  // namespace

std::uint32_t GlPrograms::Link(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment stage is skipped when the vertex stage fails, so `error` keeps the vertex
    // message.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program,
    // so the caller has just one name to own.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

std::uint32_t GlPrograms::Make(Kind kind, std::string& error) {
    return MakeIn(kind, DialectOf(GraphicsDevice::version().c_str()), error);
}

void GlPrograms::CompileAhead() {
    // Not GraphicsDevice's strings: the context is not counted yet, and this may run on a worker.
    const ShaderDialect dialect = DialectOf(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    Ahead made;
    std::string error;  // a program that fails is compiled again by the renderer, which tells why
    // The UI program first and drawn with: a first frame (a title, a loading screen) draws the UI
    // over a cleared sky. The mesh program is only compiled; its first draw comes with the stage.
    const std::uint32_t ui = MakeIn(Kind::Ui, dialect, error);
    if (ui) DrawNothingWithUi(ui);
    made.programs[static_cast<std::size_t>(Kind::Ui)] = ui;
    made.programs[static_cast<std::size_t>(Kind::Mesh)] = MakeIn(Kind::Mesh, dialect, error);
    // Replaces the whole record, which also sets handedOver back to false: the new programs cannot
    // be taken until HandedOver is called for them.
    ahead() = made;
}

void GlPrograms::HandedOver() {
    ahead().handedOver = true;
    // The generation is read now and not in CompileAhead, because the context was not counted yet
    // when the programs were made.
    ahead().context = GraphicsDevice::generation();
}

std::uint32_t GlPrograms::Take(Kind kind) {
    Ahead& a = ahead();
    // Program names mean something only in the context that made them, so a record from an earlier
    // generation yields 0 and the caller has to compile its own.
    if (!a.handedOver || a.context != GraphicsDevice::generation() || !GraphicsDevice::hasContext()) return 0;
    std::uint32_t& slot = a.programs[static_cast<std::size_t>(kind)];
    const std::uint32_t program = slot;
    // Emptying the slot passes ownership to the caller: a second Take of the same kind returns 0,
    // so no two callers can delete the same program.
    slot = 0;
    return program;
}

int GlPrograms::waiting() {
    const Ahead& a = ahead();
    if (!a.handedOver || a.context != GraphicsDevice::generation() || !GraphicsDevice::hasContext()) return 0;
    // Failed and taken programs both leave 0 in their slot, so two good programs count as 2, then
    // 1 after Take(Kind::Ui).
    return static_cast<int>(
        std::count_if(a.programs.begin(), a.programs.end(), [](std::uint32_t p) { return p != 0; }));
}

}  // namespace engine
