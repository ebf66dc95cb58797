/*
 * Supplies the program's command-line texts and its opening log lines. Usage and help go to a
 * stream the caller chooses, the rest through Log. The help begins by printing the usage, so those
 * two lines are written down once. The log lines report the state at the moment of the call, so
 * the engine, the audio and the folders have to be set up before it.
 */
#include "app/startup.h"

#include <ostream>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"

using namespace platform;

namespace app {

const char* Version() { return COLORING_VERSION; }  // from CMake's project(VERSION)

// Plain text, not derived from a table of options: a new option has to be added both here and in
// PrintHelp. The second line is indented by 21 characters to start under the first bracket.
void PrintUsage(std::ostream& out) {
  out << "usage: coloring-book [--size WxH] [--data-dir DIR] [--cache-dir DIR] [--headless] [--script FILE]\n"
         "                     [--config-host URL] [--promo-host URL] [--ca-file PEM] [--help] [--version]\n";
}

// The defaults and ranges are spelled out in the text, so a changed default must be changed here
// too.
void PrintHelp(std::ostream& out) {
  PrintUsage(out);
  out << "\n"
         "A colouring-book game: pick a picture and colour it. With no options it opens a window.\n"
         "\n"
         "  --size WxH         the window's size in pixels, each side 64..8192 (default 1280x720)\n"
         "  --data-dir DIR     the folder of the saved pictures, the settings and the log\n"
         "                     (default $XDG_DATA_HOME/coloring-book, else ~/.local/share/coloring-book)\n"
         "  --cache-dir DIR    the folder of the screenshot, \"shared img.png\"\n"
         "                     (default $XDG_CACHE_HOME/coloring-book, else ~/.cache/coloring-book)\n"
         "  --script FILE      runs the commands of FILE instead of waiting for a player\n"
         "                     (see docs/scripting.md)\n"
         "  --headless         with --script: draws off-screen, needs no display\n"
         "  --config-host URL  the address of the advertising configuration (default: the build's)\n"
         "  --promo-host URL   the address of the list of our other games (default: the build's)\n"
         "  --ca-file PEM      trusts the certificates in PEM besides the system's\n"
         "  --help             prints this text and exits\n"
         "  --version          prints the version and exits\n"
         "\n"
         "Environment: COLORING_ASSET_DIR overrides the folder of the game's art and sounds;\n"
         "SDL_VIDEODRIVER and SDL_AUDIODRIVER choose SDL's drivers (e.g. dummy).\n";
}

// The std::string is needed for the +, since two plain character pointers cannot be added.
void LogVersion() { Log::Info(std::string("coloring-book ") + Version()); }

void LogRunningOn() {
  // May be null; the log then says "Renderer: none" and the other lines still follow.
  Device* device = Engine::device();
  Log::Info("Renderer: " + (device ? device->RendererName() : std::string("none")));
  // Opens the sound device now rather than at the first sound; a failure was logged there.
  if (const std::string sound = Audio::DeviceName(); !sound.empty()) Log::Info("Audio: " + sound);
  // A cache folder set after this call would not show in the log.
  Log::Info("Cache folder: " + Files::TemporaryCachePath());
  Log::Info("Assets: " + Files::AssetDir());
}

}  // namespace app
