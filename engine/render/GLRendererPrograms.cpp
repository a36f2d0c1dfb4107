/*
 * Compiles the mesh and UI programs ahead of use and hands each one over once. Prepare builds the
 * pair and marks it pending, Adopt ties it to the current context generation, and the Take calls
 * then give the names away. The shared state is plain statics without a lock, so Prepare must have
 * finished before another thread calls Adopt.
 */
#include "engine/render/GLRendererPrograms.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shaders.h"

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
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::uint32_t GLRendererPrograms::Link(const std::string& vertex, const std::string& fragment,
                                       std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    // The fragment stage is skipped once the vertex stage fails, so the error keeps the first
    // failure's log.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only flagged here; GL frees them when the program is deleted.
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

void GLRendererPrograms::Prepare() {
    // GraphicsDevice knows the context only once it is adopted: the dialect is read here.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const ShaderDialect dialect =
        version && std::strstr(version, "OpenGL ES") ? ShaderDialect::Es300 : ShaderDialect::Desktop330;
    std::string error;
    mesh_ = Link(Shaders::MeshVertex(dialect), Shaders::MeshFragment(dialect), error);
    ui_ = mesh_ ? Link(Shaders::UiVertex(dialect), Shaders::UiFragment(dialect), error) : 0;
    // Both or neither: a mesh program without its UI partner is deleted, so pending_ can follow
    // mesh_ alone.
    if (!ui_ && mesh_) {
        glDeleteProgram(mesh_);
        mesh_ = 0;
    }
    adopted_ = false;
    pending_ = mesh_ != 0;
}

void GLRendererPrograms::Adopt() {
    // Only what Prepare made for this very context: names left from an earlier one mean nothing
    // here (that context deleted them with itself).
    adopted_ = pending_;
    pending_ = false;
    generation_ = GraphicsDevice::generation();
    // A second Adopt without a new Prepare also lands here and drops whatever was not taken.
    if (!adopted_) mesh_ = ui_ = 0;
}

std::uint32_t GLRendererPrograms::Take(std::uint32_t& program) {
    // Names are valid only in the context they were made in, so a changed generation yields 0.
    if (!adopted_ || generation_ != GraphicsDevice::generation() || !GraphicsDevice::hasContext()) return 0;
    const std::uint32_t out = program;
    // Clearing the slot passes ownership to the caller; the next take returns 0.
    program = 0;
    if (out) ++handedOver_;
    return out;
}

std::uint32_t GLRendererPrograms::TakeMesh() { return Take(mesh_); }
std::uint32_t GLRendererPrograms::TakeUi() { return Take(ui_); }

}  // namespace engine
