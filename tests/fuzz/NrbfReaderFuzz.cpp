// Feeds arbitrary bytes to the save reader. Besides crashes and sanitizer reports it checks:
// whatever reads must write, and write again to the same bytes after reading that back; whatever
// maps to our records must save and load to the same save; whatever the direct save reader takes,
// the graph reader must take to the same records.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/nrbf/Reader.h"
#include "engine/nrbf/Writer.h"
#include "game/data/GameDataSerializer.h"
#include "game/data/SaveStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace nrbf = engine::nrbf;
    game::GameData direct;
    if (game::savestream::TryRead(std::span(data, size), direct)) {
        try {
            if (game::SaveThroughGraph(game::LoadThroughGraph(std::span(data, size))) !=
                game::SaveThroughGraph(direct))
                std::abort();
        } catch (const nrbf::FormatError&) {
            std::abort();
        }
    }
    nrbf::Graph graph;
    try {
        graph = nrbf::Read(std::span(data, size));
    } catch (const nrbf::FormatError&) {
        return 0;
    }
    // A ModelError here escapes and aborts: the reader let through a graph we cannot write.
    const std::vector<std::uint8_t> first = nrbf::Write(graph);
    if (nrbf::Write(nrbf::Read(first)) != first) std::abort();

    try {
        const game::GameData save = game::GameDataSerializer::FromGraph(graph);
        const std::vector<std::uint8_t> bytes = game::SaveToBytes(save);
        if (game::SaveToBytes(game::LoadFromBytes(bytes)) != bytes) std::abort();
    } catch (const nrbf::FormatError&) {
    }
    return 0;
}
