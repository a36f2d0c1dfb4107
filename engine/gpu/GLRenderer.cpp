/*
 * Draws camera passes of instanced meshes, then flat UI geometry, through OpenGL, making its
 * programs, buffers and textures when they are first needed. BeginFrame notes the surface size and
 * the framebuffer that stands for the screen, and DrawPass and DrawUi rely on both, so it comes
 * before them; EndFrame binds that framebuffer again. DrawPass uploads the pass's instances in one
 * go and hands its opaque and then its transparent batches to DrawBatches, which binds a material,
 * a mesh and a range of instances for each draw. Vertex arrays and textures are cached on the
 * meshes and textures themselves, with a version that tells when to upload again. Every cached GL
 * name is tagged with the GraphicsDevice generation it was made in, and a name from another
 * generation is dropped and made anew.
 */
#include "engine/gpu/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/gpu/GlPrograms.h"
#include "engine/gpu/GpuResource.h"
#include "engine/gpu/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiGeometry.h"

namespace engine {

namespace {

// The five vec4 attributes take locations 4 to 8, just after the per-vertex ones at 0 to 3; the
// mesh program has to use the same numbers.
constexpr GLuint kInstanceAttribute = 4;   // four columns of the model matrix, then the colour
constexpr std::size_t kVertexFloats = 12;  // position 3, normal 3, uv 2, colour 4

// The bound texture samples as `texture` asks.
void SetSampling(const Texture2D& texture) {
    // Both filters are plain ones because only mip level 0 is ever uploaded here. GL's default
    // minifying filter expects mipmaps, and a texture without them would count as incomplete and
    // not sample its picture.
    const GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.wrapMode == WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// True when the resource exists and was made in the present context. GL names are small integers
// that a new context hands out again, so an old name could denote something quite different there.
bool OwnedHere(const std::shared_ptr<GpuResource>& r) {
    return r && r->context == GraphicsDevice::generation();
}

}  // namespace

GLRenderer::~GLRenderer() { Release(); }

// Deletes GL objects only while the context that made them is still the present one; otherwise the
// names are just forgotten. The mesh half and the UI half carry separate tags since each is set up
// on its own. Zeroing the names makes the next draw build them again. What is cached on meshes and
// textures is not touched here.
void GLRenderer::Release() {
    if (GraphicsDevice::hasContext() && context_ == GraphicsDevice::generation()) {
        if (program_) glDeleteProgram(program_);
        if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    }
    if (GraphicsDevice::hasContext() && uiContext_ == GraphicsDevice::generation()) {
        if (uiProgram_) glDeleteProgram(uiProgram_);
        if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
        if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
        if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
    }
    uiProgram_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
    program_ = 0;
    instanceBuffer_ = 0;
    instanceCapacity_ = 0;
}

// Returns true on both paths; its work is the reset when the generation has changed. The old names
// are zeroed without a delete, since deleting them now could hit objects of the new context.
// Clearing failed_ gives the mesh program another try, and framesBegun_ starts over so its delayed
// creation applies to the new context too. The UI half is left to UiReady.
bool GLRenderer::Ready() {
    if (context_ == GraphicsDevice::generation()) return true;
    // A new context: whatever we had belonged to the old one.
    program_ = 0;
    instanceBuffer_ = 0;
    instanceCapacity_ = 0;
    context_ = GraphicsDevice::generation();
    failed_ = false;
    framesBegun_ = 0;
    error_.clear();
    return true;
}

// Makes the mesh program, its uniform locations and the instance buffer on first use, and returns
// at once on later calls.
bool GLRenderer::MeshProgramReady() {
    if (!Ready()) return false;
    if (program_) return true;
    if (failed_) return false;
    // Set before the attempt and cleared only at the end, so a program that cannot be built is
    // logged once and not tried again on each pass until the context changes.
    failed_ = true;
    // A program already prepared by GlPrograms is taken if there is one; building it here is the
    // fallback.
    program_ = GlPrograms::Take(GlPrograms::Kind::Mesh);
    if (!program_) program_ = GlPrograms::Make(GlPrograms::Kind::Mesh, error_);
    if (!program_) {
        Log::Error("Renderer: " + error_);
        return false;
    }
    // Locations belong to one linked program, so they are looked up again whenever program_ is
    // made. A uniform the linker dropped gives -1, which the glUniform calls ignore.
    u_.viewProjection = glGetUniformLocation(program_, "u_viewProjection");
    u_.uvTransform = glGetUniformLocation(program_, "u_uvTransform");
    u_.texture = glGetUniformLocation(program_, "u_texture");
    u_.color = glGetUniformLocation(program_, "u_color");
    u_.lit = glGetUniformLocation(program_, "u_lit");
    u_.fog = glGetUniformLocation(program_, "u_fog");
    u_.alphaCutoff = glGetUniformLocation(program_, "u_alphaCutoff");
    u_.lightDirection = glGetUniformLocation(program_, "u_lightDirection");
    u_.lightColor = glGetUniformLocation(program_, "u_lightColor");
    u_.ambient = glGetUniformLocation(program_, "u_ambient");
    u_.eye = glGetUniformLocation(program_, "u_eye");
    u_.fogColor = glGetUniformLocation(program_, "u_fogColor");
    u_.fogRange = glGetUniformLocation(program_, "u_fogRange");
    glGenBuffers(1, &instanceBuffer_);
    failed_ = false;
    return true;
}

// Returns the mesh's vertex array and leaves it bound, uploading the geometry first if its version
// has moved on. The const_cast is there because the GPU copy is a cache kept on a mesh the caller
// sees as const. After an upload the array buffer binding is the mesh's own, so callers must bind
// theirs again.
std::uint32_t GLRenderer::MeshVao(const Mesh& mesh) {
    auto& res = const_cast<Mesh&>(mesh).gpu;
    if (!OwnedHere(res)) {
        res = std::make_shared<GpuResource>();
        res->kind = GpuResource::Kind::Mesh;
        res->context = GraphicsDevice::generation();
        glGenVertexArrays(1, &res->vao);
        glGenBuffers(1, &res->vbo);
        glGenBuffers(1, &res->ibo);
        glBindVertexArray(res->vao);
        glBindBuffer(GL_ARRAY_BUFFER, res->vbo);
        // One vertex is 12 floats, 48 bytes: position at byte 0, normal at 12, uv at 24 and colour
        // at 32. The packing loop below must keep this order.
        const GLsizei stride = kVertexFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // Their pointers are not set here, because the offset differs from batch to batch;
        // DrawBatches sets them before each draw.
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(kInstanceAttribute + i);
            glVertexAttribDivisor(kInstanceAttribute + i, 1);
        }
        // The vertex array remembers this binding, so binding the array later brings the index
        // buffer with it, both for the upload below and for the draw.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, res->ibo);
        res->version = mesh.version() + 1;  // forces the first upload below
    }
    glBindVertexArray(res->vao);
    if (res->version != mesh.version()) {
        // Interleaves the separate lists into one buffer. Normals, uvs and colours may be shorter
        // than the vertices or empty: with 4 vertices and 2 colours, vertices 2 and 3 become
        // white. A missing normal points up and a missing uv is (0, 0).
        std::vector<float> data(static_cast<std::size_t>(mesh.vertexCount()) * kVertexFloats);
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            float* v = data.data() + i * kVertexFloats;
            const glm::vec3 p = mesh.vertices[i];
            const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
            const glm::vec2 t = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
            const Color c = i < mesh.colors.size() ? mesh.colors[i] : colors::white;
            v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = t.x, v[7] = t.y;
            v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
        }
        // Needed although the vertex array is bound: unlike the index buffer, the array buffer
        // binding is not part of it.
        glBindBuffer(GL_ARRAY_BUFFER, res->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
                     mesh.triangles.data(), GL_DYNAMIC_DRAW);
        res->version = mesh.version();
    }
    return res->vao;
}

// Binds the texture on the active unit and returns its GL name, uploading the pixels first when
// they have changed. Callers count on the binding and may ignore the name.
std::uint32_t GLRenderer::TextureName(const Texture2D& texture) {
    if (texture.isRenderTarget()) {
        // What a camera drew there: nothing to upload.
        std::uint32_t name = 0;
        static_cast<const RenderTexture&>(texture).Framebuffer(&name);
        glBindTexture(GL_TEXTURE_2D, name);
        return name;
    }
    auto& res = const_cast<Texture2D&>(texture).gpu;
    if (!OwnedHere(res)) {
        res = std::make_shared<GpuResource>();
        res->kind = GpuResource::Kind::Texture;
        res->context = GraphicsDevice::generation();
        glGenTextures(1, &res->texture);
        // Any version other than the texture's own will do: it makes the check below upload the
        // first time.
        res->version = texture.version() + 1;
    }
    glBindTexture(GL_TEXTURE_2D, res->texture);
    if (res->version != texture.version()) {
        // Our images are stored top row first; GL wants the bottom row first.
        const int w = texture.width(), h = texture.height();
        // Row y of the copy comes from row h - 1 - y. With 4 rows, GL's row 0 is our row 3 and its
        // row 3 is our row 0.
        std::vector<std::uint8_t> flipped(texture.pixels().size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(texture.pixels().data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                        flipped.data() + static_cast<std::size_t>(y) * row);
        // Rows are packed with no padding, whatever alignment was set before. A row 3 pixels wide
        // is 12 bytes, which an alignment of 8 would read as 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        SetSampling(texture);
        res->version = texture.version();
    }
    return res->texture;
}

// Prepares GL for the frame's passes. With a camera present nothing is cleared here, as each pass
// clears its own rectangle.
void GLRenderer::BeginFrame(int surfaceWidth, int surfaceHeight, bool anyCamera) {
    surfaceWidth_ = surfaceWidth;
    surfaceHeight_ = surfaceHeight;
    if (!Ready()) return;
    // The first screen seldom shows a mesh: the mesh program is made when a pass first has one
    // to draw, or on the second frame at the latest, so a stage's first frames never wait for it.
    if (++framesBegun_ >= 2) MeshProgramReady();
    // The window's own framebuffer is not always 0; texture passes come back to it.
    GLint screen = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    screenFramebuffer_ = static_cast<std::uint32_t>(screen);
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    // glClear obeys both the scissor and the depth mask, so a leftover of either would keep part
    // of the surface or the depth buffer from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (!anyCamera) {
        // Nothing looks at the scene: show black rather than last frame's leftovers.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Draws one pass outside the BeginFrame and EndFrame pair. Whatever framebuffer is bound on entry
// serves as the screen, so a pass without a target lands there, and the binding and viewport are
// put back afterwards. Other GL state, such as the program in use and the depth test, stays as
// DrawPass left it.
void GLRenderer::DrawPassAlone(const CameraPass& pass, RenderStats& stats) {
    if (!Ready()) return;
    GLint framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    screenFramebuffer_ = static_cast<std::uint32_t>(framebuffer);
    DrawPass(pass, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Clears the pass's rectangle, then draws its batches. The clear comes before the early returns,
// so a pass with nothing to draw, or with no usable mesh program, still clears.
void GLRenderer::DrawPass(const CameraPass& pass, RenderStats& stats) {
    if (!Ready()) return;
    if (pass.target) {
        glBindFramebuffer(GL_FRAMEBUFFER, pass.target->Framebuffer());
        pass.target->MarkDrawn();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    }
    // pixelRect holds x, y, width and height in that order, and the casts drop fractions: 10.7
    // becomes 10.
    const GLint x = static_cast<GLint>(pass.pixelRect.x), y = static_cast<GLint>(pass.pixelRect.y);
    const GLsizei w = static_cast<GLsizei>(pass.pixelRect.z), h = static_cast<GLsizei>(pass.pixelRect.w);
    glViewport(x, y, w, h);
    if (pass.clearFlags != CameraClearFlags::Nothing) {
        // The viewport does not limit glClear; only the scissor does. Without it, a camera
        // covering part of the surface would wipe what other cameras drew beside it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        // Depth is cleared for every flag except Nothing, and colour only for SolidColor, so a
        // pass can draw over an earlier picture without being hidden by its depth.
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (pass.clearFlags == CameraClearFlags::SolidColor) {
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
        glDisable(GL_SCISSOR_TEST);
    }
    const auto drawsAny = [](const std::vector<DrawBatch>& list) {
        return std::any_of(list.begin(), list.end(), [](const DrawBatch& b) {
            return b.instanceCount > 0 && b.mesh && b.mesh->indexCount() > 0;
        });
    };
    if (!drawsAny(pass.opaque) && !drawsAny(pass.transparent)) return;  // a clear is all it is
    if (!MeshProgramReady()) return;

    glUseProgram(program_);
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
    const SceneLighting& l = pass.lighting;
    glUniform3fv(u_.lightDirection, 1, &l.lightDirection[0]);
    glUniform3fv(u_.lightColor, 1, &l.lightColor[0]);
    glUniform3fv(u_.ambient, 1, &l.ambient[0]);
    glUniform3fv(u_.eye, 1, &pass.eye[0]);
    glUniform3f(u_.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    glUniform2f(u_.fogRange, l.fogStart, l.fogEnd);
    glUniform1i(u_.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    // Every instance of the pass in one upload; batches point into it.
    const std::size_t bytes = pass.instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Growth at least doubles the buffer, so slowly rising counts seldom cause a new size: from
    // 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Asking for the same size with no data lets the driver hand out fresh storage, so the
        // write below need not wait for draws that still read the previous pass's instances.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);  // orphan
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pass.instances.data());

    // Set on each pass because DrawUi turns the depth test off. Culling is switched per material
    // in DrawBatches.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our triangles wind clockwise as seen from the front
    glCullFace(GL_BACK);
    // Opaque batches go first to fill the depth buffer; transparent ones are then tested against
    // it, so those behind a solid surface stay hidden.
    DrawBatches(pass, pass.opaque, false, stats);
    DrawBatches(pass, pass.transparent, true, stats);
    // The transparent batches turned depth writes off; left that way, later depth clears would
    // have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the list in the order given, without sorting. It expects DrawPass to have bound the
// program, set the uniforms of the pass and filled the instance buffer.
void GLRenderer::DrawBatches(const CameraPass& pass, const std::vector<DrawBatch>& list, bool transparent,
                             RenderStats& stats) {
    if (transparent) {
        glEnable(GL_BLEND);
        // Transparent surfaces are still tested against depth but do not write it, so one does not
        // cut out another drawn after it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Neighbouring batches with the same material object skip the state changes below. It starts
    // at null on each call, so the first batch drawn sets everything and nothing is assumed from
    // the previous list.
    const Material* bound = nullptr;
    for (const DrawBatch& b : list) {
        if (b.instanceCount == 0 || !b.mesh || b.mesh->indexCount() == 0) continue;
        const Material& m = *b.material;
        if (&m != bound) {
            bound = &m;
            const Texture2D& tex = m.mainTexture ? *m.mainTexture : *Texture2D::white();
            TextureName(tex);
            glUniform4f(u_.color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform4f(u_.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
            glUniform1f(u_.lit, m.lit ? 1.0f : 0.0f);
            // Fog needs both the material and the scene to ask for it.
            glUniform1f(u_.fog, (m.fog && pass.lighting.fog) ? 1.0f : 0.0f);
            glUniform1f(u_.alphaCutoff, m.alphaCutoff);
            if (m.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            if (m.blend == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        MeshVao(*b.mesh);
        // glVertexAttribPointer records the array buffer bound at that moment, and MeshVao may
        // have left the mesh's vertex buffer there.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Picks the batch's range out of the shared upload by moving the attribute offsets.
        // Attribute i starts 16 * i bytes into an instance, so the colour (i = 4) is at byte 64.
        // The vertex array keeps these pointers, so they are set anew for each batch, even when
        // the mesh repeats.
        const std::size_t base = static_cast<std::size_t>(b.firstInstance) * sizeof(InstanceData);
        for (GLuint i = 0; i < 5; ++i)
            glVertexAttribPointer(kInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount(), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
        Count(b, stats);
    }
}

// The UI counterpart of MeshProgramReady, with its own context tag and failure flag, so either
// half can fail or be rebuilt without the other. A failure in this context is remembered and
// answered at once.
bool GLRenderer::UiReady() {
    if (uiContext_ == GraphicsDevice::generation() && uiProgram_) return true;
    if (uiContext_ == GraphicsDevice::generation() && uiFailed_) return false;
    // On a new context these names belong to the old one, so they are dropped without a delete.
    uiProgram_ = uiVao_ = uiVbo_ = uiIbo_ = 0;
    uiContext_ = GraphicsDevice::generation();
    uiFailed_ = true;
    std::string error;
    uiProgram_ = GlPrograms::Take(GlPrograms::Kind::Ui);
    if (!uiProgram_) uiProgram_ = GlPrograms::Make(GlPrograms::Kind::Ui, error);
    if (!uiProgram_) {
        error_ = "UI " + error;
        Log::Error("Renderer: " + error_);
        return false;
    }
    uiSurface_ = glGetUniformLocation(uiProgram_, "u_surface");
    uiTexture_ = glGetUniformLocation(uiProgram_, "u_texture");
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    GlPrograms::DescribeUiVertices();
    // Must happen while the UI vertex array is bound, since it records the index buffer; DrawUi
    // relies on that and does not bind uiIbo_ itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBindVertexArray(0);
    uiFailed_ = false;
    return true;
}

namespace {

// Rows [first, end) of `texture` (counted from the top) into the bound texture of the same size.
void UploadRows(const Texture2D& texture, int first, int end) {
    const int w = texture.width(), h = texture.height();
    // The band is cut to the texture, and an end before the start counts as empty, so the size
    // below cannot go negative.
    first = std::clamp(first, 0, h);
    end = std::clamp(end, first, h);
    if (end == first) return;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(end - first) * row);
    // GL counts rows from the bottom: the band's last row comes first.
    for (int y = first; y < end; ++y)
        std::copy_n(texture.pixels().data() + static_cast<std::size_t>(y) * row, row,
                    flipped.data() + static_cast<std::size_t>(end - 1 - y) * row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // h - end is the band's lowest row as GL counts. For a texture 1024 high, rows 10 to 30 go up
    // as 20 rows starting at GL row 994.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - end, w, end - first, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
}

}  // namespace

// Like TextureName, binds the texture and returns its name, but uploads the UI atlas in bands of
// rows. Any other texture goes straight to TextureName.
std::uint32_t GLRenderer::UiTextureName(const Texture2D& texture) {
    if (!UiAtlas::Is(&texture)) return TextureName(texture);
    auto& res = const_cast<Texture2D&>(texture).gpu;
    int first = 0, end = 0;
    // Taking the band also clears it, so it is done before the ownership check: a new atlas
    // uploads all its used rows, which makes any pending band redundant.
    const bool dirty = UiAtlas::TakeDirtyRows(first, end);
    if (!OwnedHere(res)) {
        // A new atlas: room for all of it, but only the rows that hold pictures go up; the rows
        // below them are never sampled until a picture is copied there, and then they go up too.
        res = std::make_shared<GpuResource>();
        res->kind = GpuResource::Kind::Texture;
        res->context = GraphicsDevice::generation();
        glGenTextures(1, &res->texture);
        glBindTexture(GL_TEXTURE_2D, res->texture);
        // A null pointer reserves the storage without filling it; its contents are undefined until
        // UploadRows writes them.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        SetSampling(texture);
        UploadRows(texture, 0, UiAtlas::usedRows());
        res->version = texture.version();
        return res->texture;
    }
    glBindTexture(GL_TEXTURE_2D, res->texture);
    // A new picture on an atlas already uploaded: only its rows go up again, not the whole atlas
    // (all its pictures when the rows were taken by another renderer).
    if (res->version != texture.version()) {
        if (dirty)
            UploadRows(texture, first, end);
        else
            UploadRows(texture, 0, UiAtlas::usedRows());
    }
    res->version = texture.version();
    return res->texture;
}

// Draws the UI over the finished passes, on the screen framebuffer and across the whole surface.
// Depth plays no part, so batches cover one another in list order.
void GLRenderer::DrawUi(const UiGeometry& ui, RenderStats& stats) {
    if (ui.batches.empty() || surfaceWidth_ <= 0 || surfaceHeight_ <= 0 || !UiReady()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glViewport(0, 0, surfaceWidth_, surfaceHeight_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // mirrored elements wind the other way
    glEnable(GL_BLEND);
    // Alpha is blended separately so that the surface keeps its coverage. Half-transparent over
    // opaque gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75 and
    // let a window with alpha show through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uiSurface_, static_cast<float>(surfaceWidth_), static_cast<float>(surfaceHeight_));
    glUniform1i(uiTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // All vertices and indices go up once; each batch below draws its own range of the indices. A
    // firstIndex of 6 becomes a byte offset of 24.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.vertices.size() * sizeof(UiVertex)),
                 ui.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.indices.size() * sizeof(std::uint32_t)),
                 ui.indices.data(), GL_STREAM_DRAW);
    // Mirrors whether the scissor test is on, so it is switched only when a clipped batch follows
    // an unclipped one or the reverse. The rectangle is still set for each clipped batch.
    bool scissor = false;
    for (const UiBatch& b : ui.batches) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            if (b.scissor.z <= 0 || b.scissor.w <= 0) continue;  // clipped away entirely
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        UiTextureName(b.texture ? *b.texture : *Texture2D::white());
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
        Count(b, stats);
    }
    // If the last batches were clipped, the test is still on and would cut off later drawing.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Leaves the screen framebuffer bound even if the last pass drew into a texture. BeginFrame takes
// whatever is bound as the screen, so the next frame depends on it. After a context change the
// stored name means nothing, hence the check.
void GLRenderer::EndFrame() {
    if (context_ == GraphicsDevice::generation()) glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
}

}  // namespace engine
