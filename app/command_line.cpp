/*
 * Turns the words of the command line into a RunOptions in two passes: the first looks only for
 * --help and --version, the second reads the options with their values and stops at the first bad
 * one. Fields are written as they are read, so after a false answer the options may be half
 * filled.
 */
#include "app/command_line.h"

#include <ostream>

#include "app/startup.h"
#include "platform/args.h"
#include "platform/net/open_url.h"

using namespace platform;

namespace app {

namespace {

// The options whose value is kept as it is (a path): where it goes, or nullptr for another.
std::string* TakenAsItIs(const std::string& flag, RunOptions& o) {
  if (flag == "--script") return &o.script;
  if (flag == "--data-dir") return &o.dataDir;
  if (flag == "--cache-dir") return &o.cacheDir;
  if (flag == "--ca-file") return &o.net.caFile;
  return nullptr;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& o, std::ostream& err) {
  // Asking for help is never an error, whatever else the line holds.
  for (const std::string& a : args)
    if (a == "--help" || a == "--version") {
      (a == "--help" ? o.help : o.version) = true;
      // Leaves before the second pass, so a bad option on the same line goes unreported.
      return true;
    }
  for (size_t i = 0; i < args.size(); ++i) {
    // A reference into args: it still names the option after value() has moved i on.
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        err << flag << " needs a value\n";
        return nullptr;
      }
      // The next word is the value whatever it looks like: --script --headless names a script
      // "--headless".
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (std::string* field = TakenAsItIs(a, o)) {
      auto v = value(a.c_str());
      if (!v) return false;
      *field = *v;
    } else if (a == "--size") {
      auto v = value("--size");
      if (!v) return false;
      // 1280x720 splits at index 4 into 1280 and 720; without an x both sides stay empty and are
      // refused below.
      const auto x = v->find('x');
      auto w = x == std::string::npos ? std::nullopt : ParseInt(v->substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : ParseInt(v->substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
        err << "--size takes WIDTHxHEIGHT, each 64..8192, e.g. 1280x720\n";
        return false;
      }
      o.width = *w;
      o.height = *h;
    } else if (a == "--config-host" || a == "--promo-host") {
      auto v = value(a.c_str());
      if (!v) return false;
      if (!IsWebAddress(*v)) {
        err << a << " takes an http or https address, e.g. https://config.example.org\n";
        return false;
      }
      (a == "--config-host" ? o.net.configHost : o.net.promoHost) = *v;
    } else {
      err << "unknown option '" << a << "'\n";
      PrintUsage(err);
      return false;
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (o.headless && o.script.empty()) {
    err << "--headless needs --script FILE (there is nobody to play)\n";
    return false;
  }
  return true;
}

}  // namespace app
