// gddump FILE...: prints save files as JSON; exit code 1 when any file is damaged.
#include <iostream>
#include <string>
#include <vector>

#include "tools/gddump/GdDump.h"

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty() || files[0] == "-h" || files[0] == "--help") {
        std::cerr
            << "usage: gddump FILE...\n"
               "Prints each save file (.gd, MS-NRBF) as JSON: every record of the stream, then the\n"
               "game data it holds. A damaged file is reported on stderr with the offset of the fault.\n";
        return files.empty() ? 2 : 0;
    }
    return gddump::Run(files, std::cout, std::cerr);
}
