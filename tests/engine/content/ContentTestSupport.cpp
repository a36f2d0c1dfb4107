#include "ContentTestSupport.h"

#include <unistd.h>
#include <fstream>

namespace contenttest {

TempContent::TempContent() {
    static int counter = 0;
    base_ = std::filesystem::temp_directory_path() /
            ("throng-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    root_ = base_ / "content";
    std::filesystem::create_directories(root_);
}

TempContent::~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
}

void TempContent::Write(const std::string& path, const std::string& text) const {
    std::filesystem::path p = root_ / path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace contenttest
