#pragma once
// A string field of a saved record. Like the .NET build's strings it can be null as well as
// empty, and saves keep the difference, so records hold text or nothing.
#include <optional>
#include <string>

namespace game {

using NetString = std::optional<std::string>;

}  // namespace game
