// navbake: bakes each stage's navigation mesh beside its scene (see NavBake.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/navbake/NavBake.h"

int main(int argc, char** argv) {
    return navbake::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
