#pragma once
// The stage checker: loads stage scenes through the game's own content loader and refuses a stage
// a player could not finish: no crowd, no enemies manager with an end point, no end to reach, a
// navmesh that leaves part of the road from the crowd to the end uncovered, or a file that names
// something missing. Each problem is one line naming the stage's file and what is wrong.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace stagecheck {

struct StageFile {
    std::string id;              // the scene's name, as the catalog names it
    std::filesystem::path file;  // where its scene is read from
};

// Every stage of the catalog <contentDir>/data/StagesAsset.json, with its scene file. Problems of
// the catalog itself (unreadable, a scene it lists that does not exist) go to `problems`.
std::vector<StageFile> CatalogStages(const std::filesystem::path& contentDir,
                                     std::vector<std::string>& problems);

// What is wrong with each stage, one line each; empty when every stage can be played to its end.
// Prefabs and assets are read from `contentDir`; each stage's scene from its own file.
std::vector<std::string> CheckStages(const std::filesystem::path& contentDir,
                                     const std::vector<StageFile>& stages);

// The program: stagecheck [--content DIR] [SCENE.json ...]. Without scene files it checks the
// whole catalog. Returns the exit code: 0 every stage passes, 1 a stage is refused, 2 a command
// line or catalog it cannot work with.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace stagecheck
