#pragma once
// The GL context the window backend made, if any. The renderer draws with GL only while one
// is current; every GPU object remembers the generation it was made in, so objects from a
// context that has gone are never touched.
#include <cstdint>
#include <string>

namespace engine {

class GraphicsDevice {
public:
    static bool hasContext() { return hasContext_; }
    static std::uint64_t generation() { return generation_; }
    // The backend calls these right after making its context current, and before destroying it.
    static void ContextCreated();
    static void ContextDestroyed();

    // GL strings of the current context; "null" without one.
    static const std::string& name() { return name_; }
    static const std::string& vendor() { return vendor_; }
    static const std::string& version() { return version_; }

private:
    static inline bool hasContext_ = false;
    static inline std::uint64_t generation_ = 0;
    static inline std::string name_ = "null";
    static inline std::string vendor_ = "null";
    static inline std::string version_ = "null";
};

}  // namespace engine
