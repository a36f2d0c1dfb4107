#include "engine/content/FieldTypes.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

bool ReadContext::Fail(std::string_view what) {
    if (!error_.empty()) return false;  // the first failure is the one worth reading
    std::string msg = where_;
    if (!stack_.empty()) msg += (msg.empty() ? "" : ": ") + std::string("field \"") + fieldPath() + "\"";
    if (!msg.empty()) msg += ": ";
    msg += what;
    error_ = std::move(msg);
    return false;
}

bool ReadContext::Expected(std::string_view what, const Json& got) {
    return Fail("expected " + std::string(what) + ", got " + Describe(got));
}

std::string ReadContext::Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::array:
            return v.empty() ? "an empty list" : "a list of " + std::to_string(v.size());
        case Json::value_t::object:
            return "an object";
        case Json::value_t::string: {
            std::string s = v.dump();
            if (s.size() > 42) s = s.substr(0, 38) + "...\"";
            return s;
        }
        default:
            return v.dump();
    }
}

void ReadContext::Push(std::string segment, Locator step) {
    stack_.push_back({std::move(segment), std::move(step)});
}

void ReadContext::Pop() {
    if (!stack_.empty()) stack_.pop_back();
}

std::string ReadContext::fieldPath() const {
    std::string out;
    for (const auto& s : stack_) {
        if (!out.empty() && s.name.front() != '[') out += '.';
        out += s.name;
    }
    return out;
}

bool ReadContext::Reference(const std::string& path, const ReferenceKind& kind) {
    if (!allowReferences)
        return Fail("a reference to a scene object (\"" + path + "\") cannot be made from here");
    PendingReference r;
    r.path = path;
    r.kind = &kind;
    for (const auto& s : stack_)
        if (s.step) r.steps.push_back(s.step);
    r.fieldPath = fieldPath();
    r.where = where_ + (where_.empty() ? "" : ": ") + "field \"" + r.fieldPath + "\"";
    references.push_back(std::move(r));
    return true;
}

namespace content_detail {

bool ReadColour(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        char part[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(part, &end, 16);
        if (end != part + 2) return false;
        c[k] = static_cast<float>(v) / 255.0f;
    }
    out = glm::vec4(c[0], c[1], c[2], c[3]);
    return true;
}

std::string NameOf(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    auto lt = out.find('<');
    auto colon = out.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

Json WriteFloat(double v) {
    if (!std::isfinite(v)) return nullptr;
    if (std::abs(v) < 1e15 && v == std::floor(v)) return Json(static_cast<std::int64_t>(v));
    // The shortest decimal that reads back as the same float, so files stay readable (0.1, not
    // 0.100000001490116).
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) == v) {
        char buf[32];
        for (int digits = 1; digits <= 9; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
            if (std::strtof(buf, nullptr) == f) return Json(std::strtod(buf, nullptr));
        }
    }
    return Json(v);
}

}  // namespace content_detail
}  // namespace engine
