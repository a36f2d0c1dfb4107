/*
 * Turns marked-up text into styled runs in three passes: Tokenize cuts the string into text and
 * tag tokens, Pair marks the tags that have a partner, and Parse walks the tokens with a stack of
 * styles. Tokens are views into the caller's string, which has to stay alive during the walk,
 * while the finished runs own copies. A tag that fails at any pass comes out as its own
 * characters. Strip goes through Parse, so both agree on which tags count.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

enum class Tag { None, Bold, Italic, Size, Color };

// For a tag, raw includes the angle brackets, so an unpaired one can be put back exactly as
// written. The size and color fields are read only from an opening tag of that kind.
struct Token {
    bool isTag = false;
    bool closing = false;
    bool valid = false;  // paired with its match
    Tag tag = Tag::None;
    std::string_view raw;
    glm::vec4 color{1.0f};
    float size = 0.0f;
};

// Gives -1 for a character outside the hex digits, which ParseColor tests before it combines a
// pair.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(std::string_view v, float& out) {
    v = Unquote(v);
    if (v.empty()) return false;
    float f = 0.0f;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // from_chars can stop early, so the end check refuses 12px. Writing !(f > 0) instead of f <= 0
    // also refuses NaN, and the upper limit refuses infinity.
    if (ec != std::errc() || end != v.data() + v.size() || !(f > 0.0f) || f > 10000.0f) return false;
    out = f;
    return true;
}

// The inside of <...> as a tag, or Tag::None.
Token ReadTag(std::string_view inner, std::string_view raw) {
    Token t;
    t.isTag = true;
    t.raw = raw;
    if (!inner.empty() && inner.front() == '/') {
        t.closing = true;
        inner.remove_prefix(1);
        // The name has to match to the last character: a trailing space leaves the tag as None,
        // and Tokenize then keeps it as text.
        if (inner == "b")
            t.tag = Tag::Bold;
        else if (inner == "i")
            t.tag = Tag::Italic;
        else if (inner == "size")
            t.tag = Tag::Size;
        else if (inner == "color")
            t.tag = Tag::Color;
        return t;
    }
    if (inner == "b") {
        t.tag = Tag::Bold;
    } else if (inner == "i") {
        t.tag = Tag::Italic;
    } else if (inner.substr(0, 5) == "size=") {
        // A bad value also leaves None, so a wrong size and an unknown tag take the same way back
        // into the text.
        if (ParseSize(inner.substr(5), t.size)) t.tag = Tag::Size;
    } else if (inner.substr(0, 6) == "color=") {
        if (RichText::ParseColor(Unquote(inner.substr(6)), t.color)) t.tag = Tag::Color;
    }
    return t;
}

std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t textStart = 0;
    auto flushText = [&](std::size_t end) {
        if (end > textStart) {
            Token t;
            t.raw = s.substr(textStart, end - textStart);
            out.push_back(t);
        }
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        // Looking for either bracket lets a stray '<' give way to a real tag after it: in "1 < 2"
        // followed by a bold tag, the search stops at the tag's own '<' and scanning resumes
        // there.
        const std::size_t close = s.find_first_of("<>", i + 1);
        if (close == std::string_view::npos || s[close] == '<') {  // no tag here: '<' is text
            i = close == std::string_view::npos ? s.size() : close;
            continue;
        }
        Token tag = ReadTag(s.substr(i + 1, close - i - 1), s.substr(i, close - i + 1));
        if (tag.tag == Tag::None) {  // not one of ours: leave it in the text
            // textStart stays where it was, so the rejected tag joins the text on both sides in a
            // single token.
            i = close + 1;
            continue;
        }
        flushText(i);
        out.push_back(tag);
        i = close + 1;
        textStart = i;
    }
    flushText(s.size());
    return out;
}

// Pairs each close with the innermost open tag if they match; whatever is left is literal.
void Pair(std::vector<Token>& tokens) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            // An opening tag that is never closed stays on top and blocks those outside it. For
            // bold, italic, text, close bold, the close meets italic, so none of the three becomes
            // valid.
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].tag == t.tag) {
            tokens[open.back()].valid = true;
            t.valid = true;
            open.pop_back();
        }
    }
}

}  // namespace

// Writes to out only on success; ReadTag relies on the return value to decide whether the tag is a
// colour at all.
bool RichText::ParseColor(std::string_view v, glm::vec4& out) {
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 1, so six digits give an opaque colour. Each pair maps to 0..1: 80
        // becomes (8 * 16 + 0) / 255, about 0.502.
        float ch[4] = {0, 0, 0, 1};
        for (std::size_t k = 0; k < v.size() / 2; ++k) {
            const int hi = HexDigit(v[2 * k]), lo = HexDigit(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    struct Named {
        const char* name;
        const char* hex;
    };
    static const Named names[] = {
        {"aqua", "#00ffff"},    {"black", "#000000"},    {"blue", "#0000ff"},      {"brown", "#a52a2a"},
        {"cyan", "#00ffff"},    {"darkblue", "#0000a0"}, {"fuchsia", "#ff00ff"},   {"green", "#008000"},
        {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#add8e6"}, {"lime", "#00ff00"},
        {"magenta", "#ff00ff"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#ffa500"},  {"purple", "#800080"},   {"red", "#ff0000"},       {"silver", "#c0c0c0"},
        {"teal", "#008080"},    {"white", "#ffffff"},    {"yellow", "#ffff00"},
    };
    // Names are compared by exact lower-case spelling. The table holds only '#' values, so the
    // recursion ends after one step.
    for (const auto& n : names)
        if (v == n.name) return ParseColor(n.hex, out);
    return false;
}

std::vector<StyledRun> RichText::Parse(std::string_view text, const TextStyle& base) {
    auto tokens = Tokenize(text);
    Pair(tokens);
    std::vector<StyledRun> runs;
    // The bottom entry is the base style. Pair validates only properly nested matches, so each pop
    // removes what its own opening tag pushed and back() always exists.
    std::vector<TextStyle> stack{base};
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // Comparing styles, not token borders, joins a literal tag to its neighbours, and also
        // joins text split by a tag that repeats the current style.
        if (!runs.empty() && runs.back().style == stack.back())
            runs.back().text.append(s);
        else
            runs.push_back({std::string(s), stack.back()});
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.valid) {
            append(t.raw);
            continue;
        }
        if (t.closing) {
            stack.pop_back();
            continue;
        }
        // Starts from the enclosing style and changes one field, so italic inside bold gives both.
        TextStyle s = stack.back();
        switch (t.tag) {
            case Tag::Bold:
                s.bold = true;
                break;
            case Tag::Italic:
                s.italic = true;
                break;
            case Tag::Size:
                s.size = t.size;
                break;
            case Tag::Color:
                s.color = t.color;
                break;
            case Tag::None:
                break;
        }
        stack.push_back(s);
    }
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const auto& run : Parse(text, TextStyle{})) out += run.text;
    return out;
}

}  // namespace engine
