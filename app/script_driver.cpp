#include "app/script_driver.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/assets.h"
#include "app/paint_scene.h"
#include "app/scenes.h"
#include "app/script_ads.h"
#include "app/script_capture.h"
#include "app/script_flow.h"
#include "app/script_parse.h"
#include "app/script_ui.h"
#include "app/startup.h"
#include "canvas/coloring_book_manager.h"
#include "platform/args.h"
#include "platform/audio/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/net/net_settings.h"
#include "platform/net/open_url.h"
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
  if (storageReady || Engine::device()) Log::Info("Data folder: " + d);  // else Run logs it
  storageReady = true;
}

void EnsureStorage() {
  if (!storageReady) UseDataDir("");
}

void Expect(const std::vector<std::string>& w, size_t count, const char* usage) {
  if (w.size() != count) throw ScriptError{std::string("usage: ") + usage};
}

int IntWord(const std::string& s) {
  auto v = ParseInt(s);
  if (!v) throw ScriptError{"not an integer: '" + s + "'"};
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

// The canvas buffers `save-buffer` writes, by field name, as their bytes and size.
std::pair<const uint8_t*, size_t> CanvasBuffer(const ColoringBookManager& c, const std::string& field) {
  auto bytes = [](const auto& b) { return std::pair<const uint8_t*, size_t>{b.data(), b.size()}; };
  if (field == "lockMaskPixels") return bytes(c.lockMaskPixels);
  if (field == "maskPixels") return bytes(c.maskPixels);
  if (field == "stickerBytes") return bytes(c.stickerBytes);
  if (field == "patternBrushBytes") return bytes(c.patternBrushBytes);
  if (field == "sprayModeBrushBytes") return bytes(c.sprayModeBrushBytes);
  throw ScriptError{"save-buffer knows no buffer '" + field +
                    "' (lockMaskPixels, maskPixels, stickerBytes, patternBrushBytes, sprayModeBrushBytes)"};
}

// The bytes exactly as stored; an empty file for a buffer not created yet.
void SaveBuffer(const std::string& field, const std::string& file) {
  const auto [data, size] = CanvasBuffer(Canvas(), field);
  if (!Files::WriteBytes(file, data, size)) throw ScriptError{"cannot write " + file};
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

// A name as the scripts write it: "FIELD" or "TYPE.FIELD", TYPE a component's class name.
struct Target {
  std::string type, name;
};

Target SplitTarget(const std::string& word) {
  const auto dot = word.find('.');
  if (dot == std::string::npos) return {"", word};
  return {word.substr(0, dot), word.substr(dot + 1)};
}

// Calls `fn` on the loaded behaviours (of `type`, when given) until one answers true.
template <class Fn>
bool ForEachBehaviour(const std::string& type, Fn&& fn) {
  bool typeSeen = type.empty();
  for (Behaviour* b : SceneManager::Get().FindAll<Behaviour>()) {
    if (!type.empty() && b->TypeName() != type) continue;
    typeSeen = true;
    if (fn(*b)) return true;
  }
  if (!typeSeen) throw ScriptError{"no component of type '" + type + "' is loaded"};
  return false;
}

// What `get WORD` prints after the name: a canvas field, or TYPE.FIELD of a component.
std::string FieldValue(const std::string& word) {
  const Target t = SplitTarget(word);
  std::optional<std::string> value;
  if (t.type.empty()) {
    value = Canvas().GetField(t.name);
    if (!value) throw ScriptError{"the canvas has no field '" + word + "'"};
  } else if (!ForEachBehaviour(t.type,
                               [&](Behaviour& b) { return (value = b.GetField(t.name)).has_value(); })) {
    throw ScriptError{t.type + " has no field '" + t.name + "'"};
  }
  return *value;
}

// `audio`: the listener, the music player and the clips started since the last `audio`.
void PrintAudio(std::ostream& out) {
  out << "listener " << AudioListener::volume() << "\n";
  GameObject* music = SceneManager::Get().FindByName("BackgroundMusic");
  AudioSource* player = music ? music->GetComponent<AudioSource>() : nullptr;
  if (player)
    out << "music-volume " << player->volume << "\n";
  else
    out << "music-volume absent\n";
  out << "music-playing " << (player && player->isPlaying() ? 1 : 0) << "\n";
  out << "played";
  for (const std::string& name : Audio::TakePlayed()) out << " " << name;
  out << "\n";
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
      // A file that is not an image, cannot be read or is larger than 4096 x 4096 opens a
      // blank sheet, as a broken picture would for a player; LoadTextureFile logged why.
      TexturePtr mask = LoadTextureFile(w[2]);
      ColoringBookManager::maskTexIndex = mask ? AddMaskImage(mask) : -1;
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
    FeedPointer(w[1], {NumberWord(w[2]), NumberWord(w[3])});
  } else if (cmd == "paint") {
    Expect(w, 4, "paint down|move|up X Y");
    auto screen = PictureToScreen(Canvas(), NumberWord(w[2]), NumberWord(w[3]));
    if (!screen) throw ScriptError{"the board has no quad or there is no camera"};
    FeedPointer(w[1], *screen);
  } else if (cmd == "set") {
    if (w.size() < 3) throw ScriptError{"usage: set FIELD VALUE..."};
    const Args values(w.begin() + 2, w.end());
    const Target t = SplitTarget(w[1]);
    if (!ForEachBehaviour(t.type, [&](Behaviour& b) { return b.SetField(t.name, values); }))
      throw ScriptError{"no component has a field '" + w[1] + "'"};
  } else if (cmd == "get") {
    Expect(w, 2, "get FIELD");
    out << w[1] << " " << FieldValue(w[1]) << "\n";
  } else if (cmd == "wait") {
    Expect(w, 4, "wait [TYPE.]FIELD VALUE MAXFRAMES");
    EnsureStorage();
    const int limit = IntWord(w[3]);
    std::string value;
    for (int i = 0; (value = FieldValue(w[1])) != w[2]; ++i) {
      if (i >= limit) throw ScriptError{"wait: " + w[1] + " is '" + value + "' after " + w[3] + " frames"};
      if (!Engine::Step(kScriptFrame)) return false;
      // Replies from a server take real time, which frames alone do not spend.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } else if (cmd == "call") {
    if (w.size() < 2) throw ScriptError{"usage: call OPERATION [ARGS...]"};
    const Args callArgs(w.begin() + 2, w.end());
    const Target t = SplitTarget(w[1]);
    if (!ForEachBehaviour(t.type, [&](Behaviour& b) { return b.Invoke(t.name, callArgs); }))
      throw ScriptError{"no component has an operation '" + w[1] + "'"};
    SceneManager::Get().ApplyPending();  // a call that loads a scene takes effect now
    if (Engine::quitRequested()) return false;
  } else if (cmd == "save-canvas") {
    Expect(w, 2, "save-canvas FILE");
    SaveCanvas(w[1]);
  } else if (cmd == "save-buffer") {
    Expect(w, 3, "save-buffer FIELD FILE");
    SaveBuffer(w[1], w[2]);
  } else if (cmd == "screenshot") {
    Expect(w, 2, "screenshot FILE.png");
    Screenshot(w[1]);
  } else if (cmd == "audio") {
    Expect(w, 1, "audio");
    PrintAudio(out);
  } else if (cmd == "prefs-get") {
    Expect(w, 2, "prefs-get KEY");
    EnsureStorage();
    if (auto s = Preferences::FindString(w[1]))
      out << *s << "\n";
    else if (auto i = Preferences::FindInt(w[1]))
      out << *i << "\n";
    else
      out << "absent\n";
  } else if (cmd == "opened-urls") {
    Expect(w, 1, "opened-urls");
    for (const std::string& url : OpenedUrls()) out << url << "\n";
  } else if (auto handled = (EnsureStorage(), ExecuteUiCommand(w, out))) {
    return *handled;
  } else if (auto capture = ExecuteCaptureCommand(w, out)) {
    return *capture;
  } else if (auto ads = ExecuteAdsCommand(w, out)) {
    return *ads;
  } else if (auto flowHandled = ExecuteFlowCommand(w, out)) {
    return *flowHandled;
  } else {
    throw ScriptError{"unknown command '" + cmd + "'"};
  }
  return true;
}

}  // namespace

int RunScriptText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err) {
  RegisterScenes();
  for (const ScriptLine& line : ParseScript(text)) {
    try {
      if (!Execute(line.words, out)) return 0;
    } catch (const ScriptError& e) {
      err << name << ":" << line.number << ": " << e.message << "\n";
      return 2;
    } catch (const ArgError& e) {
      err << name << ":" << line.number << ": " << e.message << "\n";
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
  // The log file opens first, so that it starts with the version. A script without
  // --data-dir opens its store when it names one (or at its first scene).
  if (!o.dataDir.empty())
    UseDataDir(o.dataDir);
  else if (o.script.empty())
    EnsureStorage();
  if (!o.cacheDir.empty()) Files::SetTemporaryCachePath(o.cacheDir);
  LogVersion();
  if (storageReady) Log::Info("Data folder: " + Files::DataDir());
  ApplyNetSettings(o.net);
  if (!Engine::Init(o.headless, config)) {
    std::cerr << (o.headless ? "could not create the off-screen surface\n" : "could not open a window\n");
    return 1;
  }
  LogRunningOn();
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
  // The sound and music toggles store their settings without forcing a save, trusting the
  // store to be written when the game ends; Close alone would drop them. This also writes
  // a picture that a save during the game kept back because the store was locked.
  if (storageReady) Preferences::SaveAtExit();
  Preferences::Close();
  return status;
}

}  // namespace app
