// The kinds of a stream keep the names MS-NRBF gives them: the save dumper prints them and every
// message about a damaged stream uses them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nrbf/Records.h"

using namespace engine::nrbf;

namespace {

// One row of an expected table. It holds the enumerator, the byte it must equal and the text it
// must print as, so a changed number and a changed name fail separately.
template <class E>
struct Named {
    E value;
    int number;
    const char* name;
};

// Every number of the byte that the table leaves out reads as "?".
template <class E>
void ExpectNames(const std::vector<Named<E>>& table) {
    // The table is the whole specification: this pass checks the listed kinds, and the next one
    // checks the rest of the byte range against the same rows.
    for (const auto& c : table) {
        EXPECT_EQ(static_cast<int>(c.value), c.number) << c.name;
        EXPECT_STREQ(Name(c.value), c.name);
    }
    // The counter is an int because a byte counter would wrap from 255 to 0 and never end the
    // loop.
    for (int n = 0; n < 256; ++n) {
        bool listed = false;
        // Rows are matched by their literal number, not by the enumerator's value, so a renumbered
        // enumerator cannot hide a gap.
        for (const auto& c : table) listed = listed || c.number == n;
        if (listed) continue;
        EXPECT_STREQ(Name(static_cast<E>(n)), "?") << "number " << n;
    }
}

// The gaps here are 18 to 20 and 23 to 255, which must read "?". Kind 0 is the one row whose
// printed name differs from its enumerator.
TEST(NrbfNames, RecordKindsKeepTheirNames) {
    using R = RecordType;
    // The enum type is spelled out because it cannot be deduced from a braced list of rows.
    ExpectNames<R>({
        {R::SerializedStreamHeader, 0, "SerializationHeaderRecord"},
        {R::ClassWithId, 1, "ClassWithId"},
        {R::SystemClassWithMembers, 2, "SystemClassWithMembers"},
        {R::ClassWithMembers, 3, "ClassWithMembers"},
        {R::SystemClassWithMembersAndTypes, 4, "SystemClassWithMembersAndTypes"},
        {R::ClassWithMembersAndTypes, 5, "ClassWithMembersAndTypes"},
        {R::BinaryObjectString, 6, "BinaryObjectString"},
        {R::BinaryArray, 7, "BinaryArray"},
        {R::MemberPrimitiveTyped, 8, "MemberPrimitiveTyped"},
        {R::MemberReference, 9, "MemberReference"},
        {R::ObjectNull, 10, "ObjectNull"},
        {R::MessageEnd, 11, "MessageEnd"},
        {R::BinaryLibrary, 12, "BinaryLibrary"},
        {R::ObjectNullMultiple256, 13, "ObjectNullMultiple256"},
        {R::ObjectNullMultiple, 14, "ObjectNullMultiple"},
        {R::ArraySinglePrimitive, 15, "ArraySinglePrimitive"},
        {R::ArraySingleObject, 16, "ArraySingleObject"},
        {R::ArraySingleString, 17, "ArraySingleString"},
        {R::MethodCall, 21, "MethodCall"},
        {R::MethodReturn, 22, "MethodReturn"},
    });
}

// Both enums are dense from 0, so the unknown numbers start right after the last row: 8 for member
// kinds and 6 for array kinds.
TEST(NrbfNames, MemberAndArrayKindsKeepTheirNames) {
    using B = BinaryType;
    ExpectNames<B>({
        {B::Primitive, 0, "Primitive"},
        {B::String, 1, "String"},
        {B::Object, 2, "Object"},
        {B::SystemClass, 3, "SystemClass"},
        {B::Class, 4, "Class"},
        {B::ObjectArray, 5, "ObjectArray"},
        {B::StringArray, 6, "StringArray"},
        {B::PrimitiveArray, 7, "PrimitiveArray"},
    });
    using A = BinaryArrayType;
    ExpectNames<A>({
        {A::Single, 0, "Single"},
        {A::Jagged, 1, "Jagged"},
        {A::Rectangular, 2, "Rectangular"},
        {A::SingleOffset, 3, "SingleOffset"},
        {A::JaggedOffset, 4, "JaggedOffset"},
        {A::RectangularOffset, 5, "RectangularOffset"},
    });
}

// Numbering starts at 1 and skips 4, so 0 and 4 must read "?" just as 19 to 255 do. A new
// enumerator needs a row here, or its name fails the "?" check.
TEST(NrbfNames, PrimitiveKindsKeepTheirNames) {
    using P = PrimitiveType;
    ExpectNames<P>({
        {P::Boolean, 1, "Boolean"},
        {P::Byte, 2, "Byte"},
        {P::Char, 3, "Char"},
        {P::Decimal, 5, "Decimal"},
        {P::Double, 6, "Double"},
        {P::Int16, 7, "Int16"},
        {P::Int32, 8, "Int32"},
        {P::Int64, 9, "Int64"},
        {P::SByte, 10, "SByte"},
        {P::Single, 11, "Single"},
        {P::TimeSpan, 12, "TimeSpan"},
        {P::DateTime, 13, "DateTime"},
        {P::UInt16, 14, "UInt16"},
        {P::UInt32, 15, "UInt32"},
        {P::UInt64, 16, "UInt64"},
        {P::Null, 17, "Null"},
        {P::String, 18, "String"},
    });
}

}  // namespace
