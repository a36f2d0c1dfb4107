/*
 * Builds the exception text, putting the fault's offset in decimal and hex before the description.
 */
#include "engine/nrbf/FormatError.h"

#include <cstdio>

namespace engine::nrbf {

namespace {
std::string Describe(std::int64_t offset, const std::string& what) {
    // A negative offset means no single place, so no prefix; offset 26 gives "at offset 26 (0x1a):
    // ".
    if (offset < 0) return what;
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "at offset %lld (0x%llx): ", static_cast<long long>(offset),
                  static_cast<unsigned long long>(offset));
    return prefix + what;
}
}  // namespace

FormatError::FormatError(std::int64_t offset, const std::string& what)
    : std::runtime_error(Describe(offset, what)), offset_(offset), detail_(what) {}

}  // namespace engine::nrbf
