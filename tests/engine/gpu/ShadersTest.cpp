// The shaders' sources in both dialects, read without a GPU.
#include <gtest/gtest.h>

#include <string>

#include "engine/gpu/Shaders.h"

namespace engine {
namespace {

// Fetches the mesh vertex and fragment sources in both dialects and compares them as plain text.
// Everything after the version line must be identical, so a change made for one dialect has to be
// valid in the other.
TEST(Shaders, TheEsDialectDiffersOnlyInTheVersionLine) {
    for (auto src : {&Shaders::MeshVertex, &Shaders::MeshFragment}) {
        const std::string desktop = src(ShaderDialect::Desktop330), es = src(ShaderDialect::Es300);
        // Searching backwards from index 0 can only match at the very start, which makes this a
        // starts-with test.
        EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
        EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
        EXPECT_EQ(desktop.substr(desktop.find('\n')), es.substr(es.find('\n')));
        // Things GLSL ES 3.00 does not have.
        for (const char* desktopOnly : {"gl_FragColor", "texture2D", "noperspective", "gl_ClipDistance",
                                        "double", "#extension", "layout(binding", "gl_FragData"})
            EXPECT_EQ(es.find(desktopOnly), std::string::npos) << desktopOnly;
        EXPECT_NE(es.find("precision highp float;"), std::string::npos)
            << "ES fragment shaders need a precision";
    }
}

}  // namespace
}  // namespace engine
