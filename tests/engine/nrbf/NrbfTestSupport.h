/*
 * Gives the NRBF tests their streams as plain byte vectors, either loaded from a fixture, patched
 * at an offset or built record by record. The patch helpers work on their own copy and return it,
 * so one fixture can serve many cases. The builder appends in call order and checks nothing, which
 * lets a test produce malformed streams. The printers sit in the model's namespace because
 * GoogleTest finds them by argument-dependent lookup.
 */
#pragma once
// Small helpers shared by the NRBF tests: fixtures, byte patches and a stream builder.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"

// Readable values in failure messages.
namespace engine::nrbf {
inline void PrintTo(const Primitive& p, std::ostream* os) {
    *os << Name(p.type) << "(" << p.AsInt64();
    if (p.type == PrimitiveType::Single) *os << " = " << p.AsSingle();
    if (p.type == PrimitiveType::Double) *os << " = " << p.AsDouble();
    if (p.type == PrimitiveType::Decimal) *os << " \"" << p.decimal << "\"";
    *os << ")";
}
inline void PrintTo(const Null&, std::ostream* os) { *os << "null"; }
inline void PrintTo(const Ref& r, std::ostream* os) { *os << "ref " << r.id; }
}  // namespace engine::nrbf

namespace nrbf_test {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened fails the test but still returns, with an empty vector, so the
// caller goes on. Binary mode keeps line-end bytes untranslated.
inline Bytes Fixture(const std::string& name) {
    std::ifstream in(std::string(THRONG_FIXTURES_DIR) + "/nrbf/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing fixture " << name;
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Where two byte strings first differ, for readable failures.
inline std::string FirstDifference(const Bytes& a, const Bytes& b) {
    // If one string is a prefix of the other, the offset reported is the shorter length.
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "identical";
    char text[96];
    std::snprintf(text, sizeof text, "first difference at 0x%zx (sizes %zu and %zu)", i, a.size(), b.size());
    return text;
}

// at() throws std::out_of_range when the patch runs past the end, so a patch never lengthens the
// stream.
inline Bytes Patched(Bytes b, std::size_t at, std::initializer_list<std::uint8_t> with) {
    std::size_t i = at;
    for (std::uint8_t v : with) b.at(i++) = v;
    return b;
}

// Stored low byte first: -2 becomes fe ff ff ff.
inline Bytes PatchedI32(Bytes b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return Patched(std::move(b), at,
                   {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                    static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)});
}

// Writes stream bytes by hand, for streams no writer of ours would make.
class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    StreamBuilder& Lps(const std::string& s) {
        // The format's length prefix carries seven bits per byte, so one byte serves up to 127
        // characters; 128 would read as a prefix that continues.
        bytes.push_back(static_cast<std::uint8_t>(s.size()));  // short strings only
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Makes 17 bytes: the record kind, then four 32-bit numbers, namely the root id, the header id
    // -1 and version 1.0.
    StreamBuilder& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    StreamBuilder& Library(std::int32_t id, const std::string& name) { return U8(12).I32(id).Lps(name); }
    // A class record whose members all have BinaryType Object, values to follow.
    StreamBuilder& ObjectClass(std::int32_t id, const std::string& name, int members, std::int32_t library) {
        U8(5).I32(id).Lps(name).I32(members);
        for (int i = 0; i < members; ++i) Lps("m" + std::to_string(i));
        // The names come first as a block, then the type bytes. Kind 2 (Object) carries no further
        // type data, so the library id can follow directly.
        for (int i = 0; i < members; ++i) U8(2);
        return I32(library);
    }
    StreamBuilder& End() { return U8(11); }

    Bytes bytes;
};

}  // namespace nrbf_test
