// stagecheck: refuses stage scenes a player could not finish (see StageCheck.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/stagecheck/StageCheck.h"

int main(int argc, char** argv) {
    return stagecheck::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
