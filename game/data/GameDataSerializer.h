#pragma once
// The save's records in the generic NRBF model, class for class and member for member as the .NET
// build lays them out (its library, its class names, each class's own fields first and the
// inherited ones after, enums as enums, the stage list as a .NET List), so that its saves load
// here and ours load there.
//
// Reading is strict about structure and tolerant about names: any library name, members in any
// order and extra members are accepted; a missing member, a member of another type, a root that
// is not a GameData or a reference cycle is an error. Only our own record types are ever built.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/nrbf/FormatError.h"
#include "engine/nrbf/Records.h"
#include "game/data/GameData.h"

namespace game {

class GameDataSerializer {
public:
    // The library the .NET build's records live in.
    static constexpr std::string_view kLibrary =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Equal texts become one string in the stream, written once and referenced after.
    static engine::nrbf::Graph ToGraph(const GameData& data);
    // Throws engine::nrbf::FormatError, with the offset of the offending record when it has one.
    static GameData FromGraph(const engine::nrbf::Graph& graph);

    // Room a List keeps for `count` items after that many adds: 0, then 4, doubling.
    static std::int32_t ListCapacity(std::int32_t count);
};

// What the save file holds for `data`, and back. LoadFromBytes throws engine::nrbf::FormatError
// for anything it cannot take as a GameData; bytes after the stream's end are ignored.
// Both go straight between bytes and records (SaveStream.h) and give what the graph path gives;
// a stream laid out otherwise is read through the graph.
std::vector<std::uint8_t> SaveToBytes(const GameData& data);
GameData LoadFromBytes(std::span<const std::uint8_t> bytes);

// The same through the generic record graph: the reference the direct path is held to.
std::vector<std::uint8_t> SaveThroughGraph(const GameData& data);
GameData LoadThroughGraph(std::span<const std::uint8_t> bytes);

}  // namespace game
