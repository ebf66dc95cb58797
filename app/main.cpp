// coloring-book: the game. See docs/scripting.md for --script.
#include <iostream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/script_driver.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  app::RunOptions options;
  // The program's own name is skipped; a rejected command line exits with code 2.
  if (!app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, std::cerr)) return 2;
  if (options.help || options.version) {
    // Help wins when both are asked for.
    if (options.help)
      app::PrintHelp(std::cout);
    else
      std::cout << "coloring-book " << app::Version() << "\n";
    return 0;
  }
  // Comes after the early exits, so help and version don't depend on finding assets.
  app::LocateAssets(argc > 0 ? argv[0] : nullptr);
  return app::Run(options);
}
