/*
 * Holds two GLSL programs, one for instanced meshes with optional light and fog and one for the
 * UI, and hands them out in the dialect asked for. Each source is stored as a complete desktop
 * shader, and the four getters pass it through ForDialect, which swaps the version line. Vertex
 * outputs and fragment inputs pair up by name, so a rename has to be made in both halves.
 * Attribute locations are fixed in the text, so the vertex layout that feeds a shader must use the
 * same numbers.
 */
#include "engine/gpu/Shaders.h"

namespace engine {

namespace {

// Instanced mesh: per-vertex position, normal, uv, colour; per-instance model matrix and tint.
const char* kMeshVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_viewProjection;
uniform vec4 u_uvTransform;  // scale in xy, offset in zw

out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = mat3(model) * a_normal;
    v_uv = a_uv * u_uvTransform.xy + u_uvTransform.zw;
    v_color = a_color * i_color;
    gl_Position = u_viewProjection * world;
}
)";

// The cutoff is tested before light and fog, which change only rgb and leave alpha alone.
// u_lightDirection points the way the light travels, hence the minus sign, and must have unit
// length for diffuse to stay within 0 to 1. With a fog range of (10, 30), a point 25 away keeps
// (30 - 25) / 20 = 0.25 of its own colour; the two ends of the range must differ.
const char* kMeshFragment = R"(#version 330 core
precision highp float;
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform vec4 u_color;
uniform float u_lit;
uniform float u_fog;
uniform float u_alphaCutoff;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 c = texture(u_texture, v_uv) * u_color * v_color;
    if (c.a < u_alphaCutoff) discard;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, -u_lightDirection), 0.0);
        c.rgb *= u_ambient + u_lightColor * diffuse;
    }
    if (u_fog > 0.5) {
        float d = length(v_world - u_eye);
        float keep = clamp((u_fogRange.y - d) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
        c.rgb = mix(u_fogColor, c.rgb, keep);
    }
    o_color = c;
}
)";

// UI: positions in screen pixels (origin bottom-left) become clip space by the surface size.
const char* kUiVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_surface;

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_surface * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
precision highp float;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;

layout(location = 0) out vec4 o_color;

void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace

std::string Shaders::ForDialect(const std::string& source, ShaderDialect d) {
    // The kept text starts at the newline itself, so line numbers in GLSL compile errors still
    // match the source. The version must therefore be alone on the first line. A source without a
    // newline comes back as just the version line.
    const std::size_t eol = source.find('\n');
    const std::string rest = eol == std::string::npos ? std::string() : source.substr(eol);
    return (d == ShaderDialect::Es300 ? "#version 300 es" : "#version 330 core") + rest;
}

std::string Shaders::MeshVertex(ShaderDialect d) { return ForDialect(kMeshVertex, d); }
std::string Shaders::MeshFragment(ShaderDialect d) { return ForDialect(kMeshFragment, d); }
std::string Shaders::UiVertex(ShaderDialect d) { return ForDialect(kUiVertex, d); }
std::string Shaders::UiFragment(ShaderDialect d) { return ForDialect(kUiFragment, d); }

}  // namespace engine
