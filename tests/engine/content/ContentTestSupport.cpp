/*
 * Makes a scratch "content" folder and writes a test's own files into it.
 */
#include "ContentTestSupport.h"

#include <fstream>

namespace contenttest {

TempContent::TempContent() : base_(engine::testing::ScratchForThisTest()), root_(base_ / "content") {
    std::filesystem::create_directories(root_);
}

void TempContent::Write(const std::string& path, const std::string& text) const {
    std::filesystem::path p = root_ / path;
    // A path such as "scenes/Bad.json" needs its subfolder first; ofstream creates only files.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace contenttest
