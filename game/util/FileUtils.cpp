/*
 * Cuts a name out of a path and turns it into an id; GetIdByPath builds on GetNameByPath, so a
 * path without a name gives an empty id.
 */
#include "game/util/FileUtils.h"

#include <cctype>

namespace game {

namespace {

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement is not itself replaced.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

std::string FileUtils::GetNameByPath(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) return "";
    const std::size_t slash = pathOrUrl.rfind('/');
    const std::string last = slash == std::string::npos ? pathOrUrl : pathOrUrl.substr(slash + 1);
    // Uses the first dot, so "a.b.ogg" gives "a".
    const std::size_t dot = last.find('.');
    if (dot == std::string::npos) return "";
    return Trim(last.substr(0, dot));
}

std::string FileUtils::GetIdByPath(const std::string& pathOrUrl) {
    std::string id = GetNameByPath(pathOrUrl);
    // The longest pattern goes first: "a - b" becomes "a_b", whereas replacing "-" first would end
    // in "a___b".
    id = ReplaceAll(id, " - ", "_");
    id = ReplaceAll(id, "-", "_");
    id = ReplaceAll(id, " ", "_");
    return Trim(id);
}

}  // namespace game
