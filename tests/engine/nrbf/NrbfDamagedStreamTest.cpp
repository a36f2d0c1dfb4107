// Damaged and hostile streams: each fails with a FormatError that says what and where, never a
// crash, a hang or an allocation the bytes cannot justify.
#include <gtest/gtest.h>

#include <random>

#include "NrbfTestSupport.h"

using namespace engine::nrbf;
using namespace nrbf_test;

namespace {

// A stream whose root holds `depth` records, each nested in the one before.
Bytes DeeplyNested(int depth) {
    StreamBuilder b;
    b.Header().Library(2, "Lib");
    // The member count of 1 makes each following record the value of the one before. Ids run -10,
    // -11, -12 and so on, because a repeated id would be refused before the depth is.
    for (int i = 0; i < depth; ++i) b.ObjectClass(-(i + 10), "Box", 1, 2);
    b.U8(10);  // the innermost value: null
    return b.End().bytes;
}

// A graph that was read must write, read back and write again to the same bytes.
void ExpectRewritable(const Graph& g, const std::string& what) {
    Bytes first;
    try {
        first = Write(g);
    } catch (const ModelError& e) {
        // Reported without stopping the caller's loop, so later graphs are still tried.
        ADD_FAILURE() << what << ": read, but cannot be written: " << e.what();
        return;
    }
    // Two writes are compared, not a write with the original input: a graph does not keep
    // everything, for example bytes behind the MessageEnd.
    const Bytes second = Write(Read(first));
    EXPECT_TRUE(first == second) << what << ": " << FirstDifference(first, second);
}

}  // namespace

TEST(NrbfDamagedStream, EachDamageIsReportedWithItsPlace) {
    const Bytes empty = Fixture("empty.gd");
    const Bytes full = Fixture("default.gd");
    // The last byte is the one-byte MessageEnd record.
    Bytes noEnd(empty.begin(), empty.end() - 1);
    Bytes hugeString = StreamBuilder().Header().U8(6).I32(1).bytes;
    // String lengths carry seven bits per byte, lowest first, and the high bit says another byte
    // follows. Four times 0xff gives 28 set bits and 0x07 three more: 2147483647, with only two
    // bytes of text behind it. The header takes 17 bytes, the record type one and the id four, so
    // the length starts at offset 22.
    hugeString.insert(hugeString.end(), {0xff, 0xff, 0xff, 0xff, 0x07, 'a', 'b'});
    Bytes badLength = StreamBuilder().Header().U8(6).I32(1).bytes;
    // Here the fifth byte would add seven bits to the 28 already read, 35 in all, more than a
    // 32-bit length holds.
    badLength.insert(badLength.end(), {0xff, 0xff, 0xff, 0xff, 0x7f});

    struct Case {
        const char* what;
        Bytes bytes;
        // Where the error must point; 0 means the offset is not compared.
        std::int64_t offset;
        // A part of the expected detail text, so the wording around it may change.
        const char* message;
    };
    // Offsets are tied to the exact bytes of the two fixtures. Some errors point at the start of
    // the record and not at the patched field: a reference's id is patched at 0x89b but reported
    // at 0x89a, its type byte, and an array length at 0x4c8 is reported at 0x4be, ten bytes
    // earlier. Others, such as the member count at 0x121, point at the field itself. Patches at
    // 0x4df replace the MessageEnd, since 0x4df is 1247, the place where the stream without it
    // stops.
    const Case cases[] = {
        {"empty file", {}, 0, "the stream is empty"},
        {"not a stream", {'{', '"', 'a', '"', '}'}, 0, "not a serialization stream"},
        {"another format version", PatchedI32(empty, 9, 2), 9, "unsupported format version 2.0"},
        {"no root", PatchedI32(empty, 1, 0), 1, "no root object"},
        {"root never defined", PatchedI32(empty, 1, 77), 1, "root object 77 is never defined"},
        {"no MessageEnd", noEnd, 1247, "ends before its MessageEnd"},
        {"member count of two billion", PatchedI32(empty, 0x121, 2'000'000'000), 0x121, "cannot fit in the"},
        {"negative member count", PatchedI32(empty, 0x121, -1), 0x121, "member count is negative"},
        {"array length of two billion", PatchedI32(empty, 0x4c8, 2'000'000'000), 0x4be, "over the limit"},
        {"string of two gigabytes", hugeString, 22, "only 2 bytes are left"},
        {"malformed string length", badLength, 22, "length of a string is malformed"},
        {"reference to a missing id", Patched(full, 0x89b, {0x63}), 0x89a,
         "object 99, which the stream never defines"},
        {"string member refers to a class", Patched(full, 0x89b, {0x0c}), 0x89a, "which is not a string"},
        {"id defined twice", Patched(full, 0x777, {0x0c}), 0x776, "object id 12 is defined twice"},
        {"class of an unknown record", Patched(full, 0x77b, {0x63}), 0x77b,
         "which no earlier record describes"},
        {"library never defined", PatchedI32(empty, 0x105, 7), 0x105, "library id 7 is used before"},
        {"unknown record type", Patched(empty, 0x4df, {0x30}), 0x4df, "unknown record type 0x30"},
        {"null at the top level", Patched(empty, 0x4df, {0x0a}), 0x4df,
         "ObjectNull record where a top-level record is expected"},
        {"null run outside an array", Patched(empty, 0x361, {0x0d}), 0x361, "run of nulls outside an array"},
        {"invalid primitive type", Patched(empty, 0x325, {0x04}), 0x325, "invalid primitive type 4"},
        {"invalid binary type", Patched(empty, 0x2fe, {0x09}), 0x2fe, "invalid binary type 9"},
        {"a member named twice", Patched(empty, 0x28b, {'t', 'o', 't', 'a', 'l', 'P', 'l', 'a', 'y'}), 0x113,
         "names its member 'totalPlay' twice"},
        {"null run longer than its array",
         StreamBuilder().Header().U8(16).I32(1).I32(3).U8(14).I32(2'000'000'000).End().bytes, 26,
         "a run of 2000000000 nulls overruns the 3 elements left"},
        {"records nested too deep", DeeplyNested(40), 0, "nest deeper than 32 levels"},
        {"reference to a nested value",
         StreamBuilder()
             .Header()
             .Library(2, "L")
             .ObjectClass(1, "A", 2, 2)
             .ObjectClass(-5, "V", 1, 2)
             .U8(10)
             .U8(9)
             .I32(-5)
             .End()
             .bytes,
         0, "a value written in place, which cannot be referenced"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.bytes);
            // Reached only if Read did not throw. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.detail()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
            if (c.offset > 0) {
                EXPECT_EQ(e.offset(), c.offset) << c.what << ": " << e.what();
            }
            // The full message must mention the offset even in the cases where its value is not
            // compared.
            EXPECT_NE(std::string(e.what()).find("offset"), std::string::npos) << c.what;
        }
    }
}

TEST(NrbfDamagedStream, ATruncatedStreamFailsAtEveryLength) {
    for (const char* name : {"empty.gd", "default.gd"}) {
        const Bytes bytes = Fixture(name);
        // Starts with nothing at all and stops one byte short of the whole, which is the one
        // length that must succeed.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            try {
                Read(cut);
                ADD_FAILURE() << name << " cut to " << n << " bytes was read";
            } catch (const FormatError& e) {
                // Asserts stop at the first bad length; otherwise one mistake could be reported
                // thousands of times.
                ASSERT_GE(e.offset(), 0) << name << " cut to " << n;
                // An offset equal to n is allowed: it is where the reader ran out of bytes.
                ASSERT_LE(e.offset(), static_cast<std::int64_t>(n))
                    << name << " cut to " << n << ": " << e.what();
            }
        }
    }
}

TEST(NrbfDamagedStream, BytesAfterMessageEndAreIgnored) {
    // A fixed seed gives the same tail on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const char* name : {"empty.gd", "default.gd"}) {
        const Bytes bytes = Fixture(name);
        Bytes longer = bytes;
        for (int i = 0; i < 500; ++i) longer.push_back(static_cast<std::uint8_t>(random()));
        const Graph g = Read(longer);
        // The end offset lies just behind the MessageEnd, so it equals the size before the tail
        // was added.
        EXPECT_EQ(g.endOffset, static_cast<std::int64_t>(bytes.size())) << name;
        EXPECT_TRUE(Write(g) == bytes) << name;
    }
}

TEST(NrbfDamagedStream, RandomBytesAndMutationsNeverEscapeAsAnythingElse) {
    std::mt19937 random(20240315);
    const Bytes fixtures[] = {Fixture("empty.gd"), Fixture("default.gd")};
    int read = 0, refused = 0;
    // A third of the rounds, 2000, use noise; the other 4000 damage one of the two fixtures.
    for (int round = 0; round < 6000; ++round) {
        Bytes bytes;
        if (round % 3 == 0) {
            // Noise behind a valid header, so the reader gets past the first byte.
            bytes = StreamBuilder().Header().bytes;
            const int n = static_cast<int>(random() % 300);
            // Values stay between 0 and 23, where the record types lie that the streams above use,
            // so noise gets further into the reader than full-range bytes would.
            for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(random() % 24));
        } else {
            bytes = fixtures[round % 2];
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i) {
                const std::size_t at = random() % bytes.size();
                // Half of the changes put in a random byte, the others flip a single bit. A place
                // may be picked twice and a random byte may equal the old one, so a round can
                // leave the stream readable.
                bytes[at] = (random() % 2) ? static_cast<std::uint8_t>(random())
                                           : static_cast<std::uint8_t>(bytes[at] ^ (1u << (random() % 8)));
            }
        }
        // Only FormatError counts as a refusal; anything else that Read throws escapes and fails
        // the test.
        try {
            const Graph g = Read(bytes);
            ++read;
            // Damage that still reads must give a graph the writer accepts; the round number
            // identifies the input.
            ExpectRewritable(g, "round " + std::to_string(round));
        } catch (const FormatError& e) {
            ++refused;
            ASSERT_LE(e.offset(), static_cast<std::int64_t>(bytes.size())) << "round " << round;
        }
    }
    // Both outcomes happen: the mutations are neither all harmless nor all fatal.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
}

TEST(NrbfDamagedStream, LimitsAreTheCallersToSet) {
    const Bytes bytes = Fixture("default.gd");
    ReadLimits tight;
    tight.maxElements = 3;  // the stage array has 4 slots
    EXPECT_THROW(Read(bytes, tight), FormatError);
    // Exactly as many as the array holds: the limit is the largest length allowed, not the first
    // one refused.
    tight.maxElements = 4;
    EXPECT_NO_THROW(Read(bytes, tight));
    ReadLimits shallow;
    shallow.maxDepth = 0;  // enum values nest one level
    EXPECT_THROW(Read(bytes, shallow), FormatError);
}
