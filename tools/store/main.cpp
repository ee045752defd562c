/*
 * Passes the arguments and standard streams to RunStoreTool, returning its exit code.
 */
#include <iostream>

#include "tools/store/store_tool.h"

int main(int argc, char** argv) {
  return zt::tools::RunStoreTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
