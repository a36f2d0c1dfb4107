/*
 * Records the strings that identify the current GL context and moves the generation on at both
 * creation and destruction, so a number noted under one context does not match the next.
 */
#include "engine/gpu/GraphicsDevice.h"

#include <epoxy/gl.h>

namespace engine {

namespace {
std::string GlString(GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return s ? std::string(s) : std::string("unknown");
}
}  // namespace

void GraphicsDevice::ContextCreated() {
    hasContext_ = true;
    ++generation_;
    name_ = GlString(GL_RENDERER);
    vendor_ = GlString(GL_VENDOR);
    version_ = GlString(GL_VERSION);
}

void GraphicsDevice::ContextDestroyed() {
    hasContext_ = false;
    ++generation_;
    name_ = vendor_ = version_ = "null";
}

}  // namespace engine
