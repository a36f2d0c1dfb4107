#pragma once
// Reads an MS-NRBF stream into the generic record model. Every count, length, id and reference is
// checked against the bytes that are left and against the limits below before anything is
// allocated for it, so a damaged or hostile file fails fast with a FormatError that says where.
// Reading stops at the MessageEnd record; whatever follows it is ignored (a save written over a
// longer one leaves the old tail behind).
#include <cstdint>
#include <span>

#include "engine/nrbf/FormatError.h"
#include "engine/nrbf/Records.h"

namespace engine::nrbf {

struct ReadLimits {
    // Records nested inside member values (enums, structs); .NET's own saves nest one deep.
    int maxDepth = 32;
    // Array elements over the whole stream. A run of nulls takes five bytes however long it is,
    // so the bytes left alone cannot bound it.
    std::int64_t maxElements = 1 << 20;
};

// Throws FormatError.
Graph Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace engine::nrbf
