/*
 * Turns a string into lines of styled, positioned runs. The text is split into styled runs,
 * decoded into glyphs with their advances, gathered into lines of glyph indices, then rebuilt as
 * runs, cut to the height and aligned in the rectangle. Best fit repeats that whole pass at trial
 * sizes, and the preferred sizes come from the same pass with some settings turned off. Nothing is
 * kept between calls.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>

namespace engine {

namespace {

// One decoded character. cp decides only breaks and the advance; bytes is what goes back into the
// output, and run is an index into the styled runs.
struct Glyph {
    char32_t cp;
    std::string bytes;
    int run;
    float advance;
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// UTF-8 to code points; a broken byte becomes U+FFFD and is kept as it was.
void Decode(const std::string& s, int run, const TextSettings& settings, const TextStyle& style,
            const FontMetrics& metrics, std::vector<Glyph>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and 0 marks a byte that cannot start a character. For C3
        // A9 the length is 2, the mask 1F leaves 3, and 3 << 6 combined with 29 hex gives E9.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t cp = 0xFFFD;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            len = 1;
        } else {
            cp = len == 1 ? b : (b & (0xFF >> (len + 1)));
            for (int k = 1; k < len; ++k) {
                const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
                // Only the lead byte is consumed here, so the bytes after it are decoded afresh
                // and a valid character among them survives.
                if ((c >> 6) != 0x2) {
                    cp = 0xFFFD;
                    len = 1;
                    break;
                }
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        Glyph g{cp, s.substr(i, static_cast<std::size_t>(len)), run, 0.0f};
        g.advance = metrics.Advance(settings.font, style.size, style.bold, cp);
        out.push_back(std::move(g));
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace

TextLayout TextGenerator::GenerateAtSize(const std::string& text, const TextSettings& settings,
                                         const Rect& rect, const FontMetrics& metrics) {
    const std::vector<StyledRun> runs = settings.richText ? RichText::Parse(text, settings.style)
                                                          : std::vector<StyledRun>{{text, settings.style}};
    std::vector<Glyph> glyphs;
    for (std::size_t r = 0; r < runs.size(); ++r)
        Decode(runs[r].text, static_cast<int>(r), settings, runs[r].style, metrics, glyphs);

    // Break into lines of glyph indices.
    const float maxWidth = rect.width + 1e-3f;
    std::vector<std::vector<std::size_t>> lines;
    std::vector<std::size_t> line;
    float lineWidth = 0.0f;  // trailing spaces included
    bool splitWord = false;
    // Empty text gives no lines and zero height. Otherwise the last line is closed even when it is
    // empty, so an "a" followed by a newline makes two lines.
    bool started = !glyphs.empty();
    auto finish = [&] {
        lines.push_back(std::move(line));
        // A moved-from vector has unspecified contents, so it is emptied before reuse.
        line.clear();
        lineWidth = 0.0f;
    };
    auto add = [&](std::size_t k) {
        line.push_back(k);
        lineWidth += glyphs[k].advance;
    };
    // A line holding nothing but spaces is not closed by wrapping: indentation stays in front of
    // its word, and no blank line appears above a word that is too wide.
    auto hasInk = [&] {
        return std::any_of(line.begin(), line.end(), [&](std::size_t k) { return !IsSpace(glyphs[k].cp); });
    };
    for (std::size_t i = 0; i < glyphs.size();) {
        const Glyph& g = glyphs[i];
        if (g.cp == U'\n') {
            finish();
            ++i;
            continue;
        }
        if (!settings.wrap || IsSpace(g.cp)) {
            add(i++);
            continue;
        }
        std::size_t j = i;
        float wordWidth = 0.0f;
        while (j < glyphs.size() && !IsSpace(glyphs[j].cp) && glyphs[j].cp != U'\n')
            wordWidth += glyphs[j++].advance;
        // The spaces before the word count here. With 10-wide glyphs and a width of 50, "aaa bb"
        // has 40 on the line and needs 20 more, so "bb" moves down.
        if (hasInk() && lineWidth + wordWidth > maxWidth) finish();
        if (wordWidth > maxWidth) {
            // Wider than a whole line: break it between letters, at least one letter a line.
            splitWord = true;
            for (std::size_t k = i; k < j; ++k) {
                if (hasInk() && lineWidth + glyphs[k].advance > maxWidth) finish();
                add(k);
            }
        } else {
            for (std::size_t k = i; k < j; ++k) add(k);
        }
        i = j;
    }
    if (started) finish();

    TextLayout out;
    out.fontSize = settings.style.size;
    out.splitWord = splitWord;
    const TextStyle& base = settings.style;
    std::vector<TextLine> built;
    for (const auto& idx : lines) {
        TextLine tl;
        // Trailing spaces are dropped so that they do not shift centred or right-aligned lines.
        std::size_t end = idx.size();
        while (end > 0 && IsSpace(glyphs[idx[end - 1]].cp)) --end;
        float asc = 0.0f, desc = 0.0f, lh = 0.0f;
        auto measure = [&](float size) {
            asc = std::max(asc, metrics.Ascent(settings.font, size));
            desc = std::max(desc, metrics.Descent(settings.font, size));
            lh = std::max(lh, metrics.LineHeight(settings.font, size));
        };
        // A blank line has no glyph to measure, so the base size gives it its height.
        if (end == 0) measure(base.size);
        float x = 0.0f;
        for (std::size_t k = 0; k < end; ++k) {
            const Glyph& g = glyphs[idx[k]];
            const TextStyle& st = runs[static_cast<std::size_t>(g.run)].style;
            measure(st.size);
            // Glyphs from different source runs stay apart even when their styles are equal.
            if (tl.runs.empty() || !(tl.runs.back().style == st) || k == 0 ||
                glyphs[idx[k - 1]].run != g.run) {
                tl.runs.push_back({"", st, x, 0.0f});
            }
            tl.runs.back().text += g.bytes;
            tl.runs.back().width += g.advance;
            x += g.advance;
        }
        tl.width = x;
        tl.ascent = asc;
        tl.descent = desc;
        tl.height = lh * settings.lineSpacing;
        built.push_back(std::move(tl));
    }

    float used = 0.0f;
    for (auto& tl : built) {
        // The first line that does not fit ends the block. With lines of 20 in a height of 50, two
        // are kept and used is 40.
        if (settings.truncate && used + tl.height > rect.height + 1e-3f) {
            out.truncated = true;
            break;
        }
        used += tl.height;
        out.lines.push_back(std::move(tl));
    }
    out.height = used;
    // The spare height is shared out by the anchor: 50 with 40 used starts a middle block 5 below
    // the top. A block taller than the rectangle makes the spare negative, so a middle one sticks
    // out equally above and below.
    float y = rect.yMax() - (rect.height - used) * VerticalFraction(settings.alignment);
    const float hx = HorizontalFraction(settings.alignment);
    for (auto& tl : out.lines) {
        tl.baseline = y - tl.ascent;
        y -= tl.height;
        const float x0 = rect.xMin() + (rect.width - tl.width) * hx;
        for (auto& r : tl.runs) r.x += x0;
        out.width = std::max(out.width, tl.width);
    }
    return out;
}

TextLayout TextGenerator::Generate(const std::string& text, const TextSettings& settings, const Rect& rect,
                                   const FontMetrics& metrics) {
    if (!settings.bestFit) return GenerateAtSize(text, settings, rect, metrics);
    // The largest whole size from minSize to maxSize at which everything fits.
    TextSettings trial = settings;
    // With truncation on, dropped lines would not count towards the height and a size that is too
    // large would seem to fit.
    trial.truncate = false;
    auto fits = [&](int size) {
        trial.style.size = static_cast<float>(size);
        const TextLayout l = GenerateAtSize(text, trial, rect, metrics);
        return !l.splitWord && l.height <= rect.height + 1e-3f && l.width <= rect.width + 1e-3f;
    };
    int lo = std::min(settings.minSize, settings.maxSize), hi = std::max(settings.minSize, settings.maxSize);
    // The smallest size stands when nothing fits. The halving relies on smaller sizes fitting
    // whenever a larger one does; from 10 to 40 it tries 25, then 33 if that fits or 17 if not.
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // Starts again from the caller's settings, which brings back the truncation that the trials
    // turned off.
    TextSettings chosen = settings;
    chosen.style.size = static_cast<float>(best);
    return GenerateAtSize(text, chosen, rect, metrics);
}

float TextGenerator::PreferredWidth(const std::string& text, const TextSettings& settings,
                                    const FontMetrics& metrics) {
    TextSettings s = settings;
    s.wrap = false;
    s.truncate = false;
    s.bestFit = false;
    // The empty rectangle does no harm: without wrapping or truncation it affects only positions,
    // not the width.
    return GenerateAtSize(text, s, Rect{}, metrics).width;
}

float TextGenerator::PreferredHeight(const std::string& text, const TextSettings& settings, float width,
                                     const FontMetrics& metrics) {
    TextSettings s = settings;
    s.truncate = false;
    s.bestFit = false;
    return GenerateAtSize(text, s, Rect{0.0f, 0.0f, width, 0.0f}, metrics).height;
}

}  // namespace engine
