#pragma once
// The markup texts may carry: <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> and the
// usual colour names (<color=red>), nested, each closed by its own </b>, </i>, </size>, </color>.
// Anything that is not a well-formed tag with its matching close (an unknown tag, a bad value,
// a close that does not match the innermost open tag, a tag never closed) is shown as it was
// written, so a stray '<' in a translation never eats text.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct TextStyle {
    glm::vec4 color{1.0f};
    float size = 14.0f;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle& o) const {
        return color == o.color && size == o.size && bold == o.bold && italic == o.italic;
    }
};

struct StyledRun {
    std::string text;
    TextStyle style;
};

class RichText {
public:
    // Runs of text in order, neighbours of the same style merged; no empty runs.
    static std::vector<StyledRun> Parse(std::string_view text, const TextStyle& base);
    // The text without its valid tags.
    static std::string Strip(std::string_view text);
    // "#RRGGBB", "#RRGGBBAA" or a colour name.
    static bool ParseColor(std::string_view value, glm::vec4& out);
};

}  // namespace engine
