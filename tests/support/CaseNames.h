#pragma once
// Readable, stable names for the cases of a parameterised test. Left alone, GoogleTest names a
// case by its index and prints its value byte by byte (addresses included, so the listing
// changes from build to build); a case's name should say what the case is.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace testnames {

// "0.5 s scaled at half speed" -> "0_5SScaledAtHalfSpeed": a name may hold only letters,
// digits and '_'.
inline std::string CaseName(std::string_view text) {
    auto alnum = [&](std::size_t i) {
        return i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]));
    };
    auto digit = [&](std::size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (alnum(i)) {
            out += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else if (c == '\'') {
            continue;  // "the handle's Stop" -> "TheHandlesStop"
        } else if (c == '.' && i > 0 && digit(i - 1) && digit(i + 1)) {
            out += '_';  // a decimal point
        } else if (c == '-' && digit(i + 1) && (i == 0 || !alnum(i - 1))) {
            out += "Minus";
        } else {
            wordStart = true;
        }
    }
    return out.empty() ? "Unnamed" : out;
}

// A number as part of a name: -90 -> "Minus90", 0.4 -> "0_4".
inline std::string NumberName(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return CaseName(text);
}

// Names every case by its `name` field.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.param.name);
    }
};

}  // namespace testnames
