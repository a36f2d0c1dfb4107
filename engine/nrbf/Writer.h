#pragma once
// Writes a graph as an MS-NRBF stream, record for record what .NET's binary formatter writes for
// the same objects: one id counter for objects and libraries, a library record just before the
// first class that needs it, a full class record the first time a class appears and ClassWithId
// after, strings in place where first used, value types (enums) nested with negative ids, other
// objects referenced and written afterwards in the order they were first referenced, runs of nulls
// in arrays folded, and MessageEnd last. Objects are told apart by their handles in the graph, so
// two handles with the same text are two strings, as two string instances are in .NET.
#include <cstdint>
#include <vector>

#include "engine/nrbf/FormatError.h"
#include "engine/nrbf/Records.h"

namespace engine::nrbf {

// Throws ModelError for a graph that cannot be written (a dangling reference, a value that does
// not fit its member's declared type, a wrong number of values).
std::vector<std::uint8_t> Write(const Graph& graph);
// The same, appended to `out`.
void Write(const Graph& graph, std::vector<std::uint8_t>& out);

}  // namespace engine::nrbf
