#include "app/script_driver.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/assets.h"
#include "app/paint_scene.h"
#include "app/scenes.h"
#include "canvas/coloring_book_manager.h"
#include "platform/args.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace app {
namespace {

constexpr double kScriptFrame = 1.0 / 60.0;

struct ScriptError {
  std::string message;
};

bool storageReady = false;

// Opens the preference store and the log file in `dir` (once per process unless `dir` is
// given again by a data-dir command).
void UseDataDir(const std::string& dir) {
  if (!dir.empty()) Files::SetDataDir(dir);
  const std::string& d = Files::DataDir();
  Files::MakeDirs(d);
  Log::SetFile(d + "/coloring-book.log");
  Preferences::Open(d);
  storageReady = true;
}

void EnsureStorage() {
  if (!storageReady) UseDataDir("");
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void Expect(const std::vector<std::string>& w, size_t count, const char* usage) {
  if (w.size() != count) throw ScriptError{std::string("usage: ") + usage};
}

int IntWord(const std::string& s) {
  auto v = ParseInt(s);
  if (!v) throw ScriptError{"not an integer: '" + s + "'"};
  return *v;
}

float FloatWord(const std::string& s) {
  auto v = ParseFloat(s);
  if (!v) throw ScriptError{"not a number: '" + s + "'"};
  return *v;
}

ColoringBookManager& Canvas() {
  auto* c = SceneManager::Get().FindFirst<ColoringBookManager>();
  if (!c) throw ScriptError{"no canvas in the active scene (load \"PaintScene\" first)"};
  return *c;
}

void FeedPointer(const std::string& phase, Vec2 p) {
  if (phase == "down")
    Input::FeedButton(true, p);
  else if (phase == "up")
    Input::FeedButton(false, p);
  else if (phase == "move")
    Input::FeedMove(p);
  else
    throw ScriptError{"pointer phase must be down, move or up, not '" + phase + "'"};
}

void SaveCanvas(const std::string& file) {
  ColoringBookManager& c = Canvas();
  if (file.ends_with(".rgba")) {
    if (!Files::WriteBytes(file, c.pixels.data(), c.pixels.size())) throw ScriptError{"cannot write " + file};
  } else if (file.ends_with(".png")) {
    if (!WritePng(file, c.pixels.data(), c.texWidth, c.texHeight, true))
      throw ScriptError{"cannot write " + file};
  } else {
    throw ScriptError{"save-canvas writes .rgba or .png files"};
  }
}

void Screenshot(const std::string& file) {
  if (!file.ends_with(".png")) throw ScriptError{"screenshot writes .png files"};
  Device* device = Engine::device();
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  if (!device) throw ScriptError{"no display device"};
  if (!device->ReadScreen(rgb, w, h)) {
    // A window's frame is gone once presented: draw the same state again, unshown, and read it.
    device->Render();
    if (!device->ReadScreen(rgb, w, h)) throw ScriptError{"the screen cannot be read"};
  }
  // WritePng takes rows bottom first; the screen comes top first.
  std::vector<uint8_t> flipped(rgb.size());
  const size_t row = size_t(w) * 3;
  for (int y = 0; y < h; ++y) std::copy_n(&rgb[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
  if (!WritePng(file, flipped.data(), w, h, false)) throw ScriptError{"cannot write " + file};
}

template <class Fn>
bool ForEachBehaviour(Fn&& fn) {
  for (Behaviour* b : SceneManager::Get().FindAll<Behaviour>())
    if (fn(*b)) return true;
  return false;
}

// Answers false once the script should stop (the game quit).
bool Execute(const std::vector<std::string>& w, std::ostream& out) {
  const std::string& cmd = w[0];
  if (cmd == "seed") {
    Expect(w, 2, "seed N");
    Random::Seed(static_cast<uint32_t>(IntWord(w[1])));
  } else if (cmd == "data-dir") {
    Expect(w, 2, "data-dir DIR");
    UseDataDir(w[1]);
  } else if (cmd == "picture") {
    Expect(w, 3, "picture KEY MASK");
    ColoringBookManager::ID = w[1];
    if (auto index = ParseInt(w[2])) {
      ColoringBookManager::maskTexIndex = *index;
    } else {
      TexturePtr mask = LoadTextureFile(w[2]);
      if (!mask) throw ScriptError{"cannot read the mask image '" + w[2] + "'"};
      ColoringBookManager::maskTexIndex = AddMaskImage(mask);
    }
  } else if (cmd == "scene") {
    Expect(w, 2, "scene NAME");
    EnsureStorage();
    if (!SceneManager::Get().IndexOf(w[1])) throw ScriptError{"no scene named '" + w[1] + "'"};
    SceneManager::Get().LoadScene(w[1]);
    SceneManager::Get().ApplyPending();
  } else if (cmd == "frames") {
    Expect(w, 2, "frames N");
    EnsureStorage();
    const int n = IntWord(w[1]);
    if (n < 0) throw ScriptError{"frames takes a count of 0 or more"};
    for (int i = 0; i < n; ++i)
      if (!Engine::Step(kScriptFrame)) return false;
  } else if (cmd == "pointer") {
    Expect(w, 4, "pointer down|move|up X Y");
    FeedPointer(w[1], {FloatWord(w[2]), FloatWord(w[3])});
  } else if (cmd == "paint") {
    Expect(w, 4, "paint down|move|up X Y");
    auto screen = PictureToScreen(Canvas(), FloatWord(w[2]), FloatWord(w[3]));
    if (!screen) throw ScriptError{"the board has no quad or there is no camera"};
    FeedPointer(w[1], *screen);
  } else if (cmd == "set") {
    if (w.size() < 3) throw ScriptError{"usage: set FIELD VALUE..."};
    const Args values(w.begin() + 2, w.end());
    if (!ForEachBehaviour([&](Behaviour& b) { return b.SetField(w[1], values); }))
      throw ScriptError{"no component has a field '" + w[1] + "'"};
  } else if (cmd == "get") {
    Expect(w, 2, "get FIELD");
    auto value = Canvas().GetField(w[1]);
    if (!value) throw ScriptError{"the canvas has no field '" + w[1] + "'"};
    out << w[1] << " " << *value << "\n";
  } else if (cmd == "call") {
    if (w.size() < 2) throw ScriptError{"usage: call OPERATION [ARGS...]"};
    const Args callArgs(w.begin() + 2, w.end());
    if (!ForEachBehaviour([&](Behaviour& b) { return b.Invoke(w[1], callArgs); }))
      throw ScriptError{"no component has an operation '" + w[1] + "'"};
    SceneManager::Get().ApplyPending();  // a call that loads a scene takes effect now
    if (Engine::quitRequested()) return false;
  } else if (cmd == "save-canvas") {
    Expect(w, 2, "save-canvas FILE");
    SaveCanvas(w[1]);
  } else if (cmd == "screenshot") {
    Expect(w, 2, "screenshot FILE.png");
    Screenshot(w[1]);
  } else if (cmd == "prefs-get") {
    Expect(w, 2, "prefs-get KEY");
    EnsureStorage();
    if (auto s = Preferences::FindString(w[1]))
      out << *s << "\n";
    else if (auto i = Preferences::FindInt(w[1]))
      out << *i << "\n";
    else
      out << "absent\n";
  } else {
    throw ScriptError{"unknown command '" + cmd + "'"};
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& o, std::ostream& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* flag) -> const std::string* {
      if (i + 1 >= args.size()) {
        err << flag << " needs a value\n";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--script") {
      auto v = value("--script");
      if (!v) return false;
      o.script = *v;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return false;
      o.dataDir = *v;
    } else if (a == "--size") {
      auto v = value("--size");
      if (!v) return false;
      const auto x = v->find('x');
      auto w = x == std::string::npos ? std::nullopt : ParseInt(v->substr(0, x));
      auto h = x == std::string::npos ? std::nullopt : ParseInt(v->substr(x + 1));
      if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
        err << "--size takes WIDTHxHEIGHT, each 64..8192, e.g. 1280x720\n";
        return false;
      }
      o.width = *w;
      o.height = *h;
    } else {
      err << "unknown option '" << a << "'\n"
          << "usage: coloring-book [--headless] [--script FILE] [--size WxH] [--data-dir DIR]\n";
      return false;
    }
  }
  if (o.headless && o.script.empty()) {
    err << "--headless needs --script FILE (there is nobody to play)\n";
    return false;
  }
  return true;
}

int RunScriptText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err) {
  RegisterScenes();
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    try {
      if (!Execute(words, out)) return 0;
    } catch (const ScriptError& e) {
      err << name << ":" << number << ": " << e.message << "\n";
      return 2;
    } catch (const ArgError& e) {
      err << name << ":" << number << ": " << e.message << "\n";
      return 2;
    }
  }
  return 0;
}

int Run(const RunOptions& o) {
  DeviceConfig config;
  config.width = o.width;
  config.height = o.height;
  std::string scriptText;
  if (!o.script.empty()) {
    std::ifstream f(o.script);
    if (!f) {
      std::cerr << "cannot read the script '" << o.script << "'\n";
      return 2;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    scriptText = ss.str();
  }
  if (!o.dataDir.empty()) UseDataDir(o.dataDir);
  if (!Engine::Init(o.headless, config)) {
    std::cerr << (o.headless ? "could not create the off-screen surface\n" : "could not open a window\n");
    return 1;
  }
  RegisterScenes();
  int status = 0;
  if (!o.script.empty()) {
    status = RunScriptText(scriptText, o.script, std::cout, std::cerr);
  } else {
    EnsureStorage();
    SceneManager::Get().LoadScene(kFirstScene);
    SceneManager::Get().ApplyPending();
    // Draws only what changed and sleeps while nothing happens (platform/frame_pacing.h).
    Engine::RunInteractive();
  }
  SceneManager::Get().Reset();
  Engine::Shutdown();
  Preferences::Close();
  return status;
}

}  // namespace app
