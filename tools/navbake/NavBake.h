#pragma once
// The navigation mesh baker: loads each stage scene of the catalog through the game's own content
// loader, lets the scene's navigation build its mesh from the ground (as a stage load would,
// with no stored mesh to fall back on) and writes it beside the scene as scenes/<id>.navmesh,
// which stage loads then read instead of building. With --check it writes nothing and fails
// when a file is missing or differs from what it would write (a stage changed since its bake).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/stagecheck/StageCheck.h"

namespace navbake {

struct Baked {
    std::string id;
    std::filesystem::path file;       // where the stage's bake belongs
    std::vector<std::uint8_t> bytes;  // what it must hold; empty with `error` when it cannot be built
    std::uint64_t inputHash = 0;      // of the ground it was built from
    std::string error;
};

// The bake of every stage given, built afresh.
std::vector<Baked> BakeStages(const std::filesystem::path& contentDir,
                              const std::vector<stagecheck::StageFile>& stages);

// The program: navbake [--check] [--content DIR]. Exit code 0: done (or every bake is up to date);
// 1: a stage cannot be baked, or with --check a bake is missing or stale; 2: a command line or
// catalog it cannot work with.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace navbake
