/*
 * Converts curves to and from JSON. Read accepts an object or a bare list, gathers wrap modes and
 * keyframes into locals, and assigns the result only once everything has parsed, so a failed read
 * leaves the caller's curve as it was. Write produces the object form, using the same mode names
 * and infinity strings that Read understands.
 */
#include <cmath>
#include <limits>
#include <utility>

#include "engine/content/FieldTypes.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

namespace {

THRONG_ENUM_NAMES(CurveWrap, THRONG_CURVE_WRAPS, const char* WrapName, "Clamp")

bool ReadWrap(const Json& j, CurveWrap& out) {
    using enum CurveWrap;
    static constexpr std::pair<const char*, CurveWrap> kWraps[] = {THRONG_CURVE_WRAPS(THRONG_ENUM_PAIR)};
    for (const auto& [name, wrap] : kWraps)
        if (j == name) return out = wrap, true;
    return false;
}

}  // namespace

bool FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    // Starts at the value itself, which covers the bare list; for an object, still pointing here
    // after the loop means no "keys" entry was found.
    const Json* keys = &j;
    AnimationCurve curve;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "keys") {
                keys = &it.value();
            } else if (k == "preWrapMode" || k == "postWrapMode") {
                CurveWrap& w = k == "preWrapMode" ? curve.preWrapMode : curve.postWrapMode;
                if (!ReadWrap(it.value(), w))
                    return ctx.Expected("Clamp, Loop or PingPong for " + k, it.value());
            } else {
                return ctx.Fail("unknown curve key \"" + k + "\"");
            }
        }
        if (keys == &j) return ctx.Fail("a curve needs \"keys\"");
    }
    if (!keys->is_array()) return ctx.Expected("a curve (a list of keys [time, value, in, out])", *keys);
    std::vector<Keyframe> frames;
    // JSON numbers cannot be infinite, so step tangents come as strings.
    auto slope = [](const Json& v, float& f) {
        if (v.is_number()) return f = v.get<float>(), true;
        if (v == "inf" || v == "Infinity") return f = std::numeric_limits<float>::infinity(), true;
        if (v == "-inf" || v == "-Infinity") return f = -std::numeric_limits<float>::infinity(), true;
        return false;
    };
    for (const Json& k : *keys) {
        Keyframe f;
        bool ok = false;
        if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
            ok = k[0].is_number() && k[1].is_number();
            if (ok) f.time = k[0].get<float>(), f.value = k[1].get<float>();
            // A two-element key keeps the default flat tangents.
            if (ok && k.size() == 4) ok = slope(k[2], f.inTangent) && slope(k[3], f.outTangent);
        } else if (k.is_object()) {
            // Fields may be left out and keep their default of 0, but an unknown name rejects the
            // key.
            ok = true;
            for (auto it = k.begin(); ok && it != k.end(); ++it) {
                if (it.key() == "time")
                    ok = it.value().is_number() && (f.time = it.value().get<float>(), true);
                else if (it.key() == "value")
                    ok = it.value().is_number() && (f.value = it.value().get<float>(), true);
                else if (it.key() == "inTangent")
                    ok = slope(it.value(), f.inTangent);
                else if (it.key() == "outTangent")
                    ok = slope(it.value(), f.outTangent);
                else
                    ok = false;
            }
        }
        if (!ok) return ctx.Expected("a curve key [time, value] or [time, value, in, out]", k);
        frames.push_back(f);
    }
    CurveWrap pre = curve.preWrapMode, post = curve.postWrapMode;
    // The constructor inserts keys one by one, so the list may be unsorted and a later duplicate
    // wins: [[1,5],[0,2],[1,7]] gives (0,2) and (1,7). This assignment also replaces the wrap
    // modes, so they are set afterwards.
    out = AnimationCurve(std::move(frames));
    out.preWrapMode = pre;
    out.postWrapMode = post;
    return true;
}

void FieldCodec<AnimationCurve>::Write(const AnimationCurve& v, Json& out, WriteContext&) {
    using content_detail::WriteFloat;
    Json keys = Json::array();
    auto slope = [](float f) -> Json {
        // Must stay among the spellings the slope reader in Read accepts, or stepped curves would
        // not load again.
        if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
        return WriteFloat(f);
    };
    for (const Keyframe& k : v.keys())
        keys.push_back(
            Json::array({WriteFloat(k.time), WriteFloat(k.value), slope(k.inTangent), slope(k.outTangent)}));
    Json o = Json::object();
    o["keys"] = std::move(keys);
    // Clamp can be omitted because Read starts from a fresh curve, whose modes default to Clamp.
    if (v.preWrapMode != CurveWrap::Clamp) o["preWrapMode"] = WrapName(v.preWrapMode);
    if (v.postWrapMode != CurveWrap::Clamp) o["postWrapMode"] = WrapName(v.postWrapMode);
    out = std::move(o);
}

}  // namespace engine
