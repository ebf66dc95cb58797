// coloring-book: the game. See docs/scripting.md for --script.
#include <iostream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/script_driver.h"

int main(int argc, char** argv) {
  app::RunOptions options;
  if (!app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, std::cerr)) return 2;
  app::LocateAssets(argc > 0 ? argv[0] : nullptr);
  return app::Run(options);
}
