// randef: the game, in a window or headless (see app/runner.h and randef --help).
#include <iostream>
#include <string>
#include <vector>

#include "app/runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::Main(args, std::cout, std::cerr);
}
