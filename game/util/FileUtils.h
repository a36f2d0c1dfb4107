#pragma once
// Names taken from paths and addresses: "Sounds/sfx click.ogg" -> "sfx click" (its name) and
// "sfx_click" (an id fit for keys and file names).
#include <string>

namespace game {

class FileUtils {
public:
    // The last part's text before its first ".", trimmed; "" when the last part has no ".".
    static std::string GetNameByPath(const std::string& pathOrUrl);
    // The name with " - ", "-" and " " turned into "_", trimmed.
    static std::string GetIdByPath(const std::string& pathOrUrl);
};

}  // namespace game
