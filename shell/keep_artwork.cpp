/*
 * Turns the board's material into a PNG in two stages. Keep reads the textures and tint and
 * composes a separate pixel buffer at once; WriteKept then reserves a file name, submits the
 * buffer and waits for the job. Later changes to the painting therefore do not reach a file being
 * written. The outcome goes to the kept callback, and lastKept_ changes only on success.
 */
#include "shell/keep_artwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/args.h"
#include "platform/board_compose.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/pictures_folder.h"

using namespace platform;

std::optional<PngPixels> KeepArtwork::Compose(const TexturePtr& painting, const TexturePtr& lineArt,
                                              Rgba tint) {
  if (!painting || painting->width() <= 0 || painting->height() <= 0) return std::nullopt;
  PngPixels out;
  out.width = painting->width();
  out.height = painting->height();
  out.rgba = true;
  out.topRowFirst = false;  // textures keep the bottom row first
  // Widened before multiplying, so a large picture does not overflow int.
  const size_t bytes = static_cast<size_t>(out.width) * out.height * 4;
  // Line art that does not fit the painting is left out, and the plain copy below is used.
  if (lineArt && BoardComposer::Fits(painting.get(), lineArt.get())) {
    BoardComposer composer;
    composer.Update(painting, lineArt, tint);
    // Copied out because the composer, a local, ends with this block.
    out.bytes.assign(composer.pixels(), composer.pixels() + bytes);
    return out;
  }
  out.bytes.resize(bytes);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const Rgba p = painting->GetPixel32(x, y);
      // Four bytes a pixel, row by row: at width 10, x 3, y 2 starts at byte (2 * 10 + 3) * 4 =
      // 92.
      uint8_t* d = &out.bytes[(static_cast<size_t>(y) * out.width + x) * 4];
      d[0] = p.r;
      d[1] = p.g;
      d[2] = p.b;
      d[3] = p.a;
    }
  return out;
}

std::string KeepArtwork::Folder() {
  const std::string pictures = PicturesFolder();
  return pictures.empty() ? std::string() : pictures + "/" + kFolderName;
}

std::string KeepArtwork::FileStem(const std::string& pictureName) {
  std::string name;
  // The cast matters: isalnum is undefined for negative char values. "my house/1" becomes
  // "myhouse1"; a name with nothing left falls back to "picture".
  for (char ch : pictureName)
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_') name += ch;
  if (name.empty()) name = "picture";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H-%M-%S", &local);
  return name + " " + when;
}

void KeepArtwork::Keep() {
  const MaterialPtr material = board ? board->material : nullptr;
  if (!material) return;
  const ColorF c = material->color;
  // Clamping comes first so that out-of-range colours do not wrap in the cast; 0.5 gives 127.5,
  // rounded to 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  std::optional<PngPixels> pixels =
      Compose(material->GetTexture("_MainTex"), material->GetTexture("_MaskTex"),
              {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
  if (!pixels) {
    Log::Error("KeepArtwork: no painting to keep");
    if (kept) kept(false);
    return;
  }
  StartCoroutine(WriteKept(std::move(*pixels)));
}

// Takes the pixels by value so that the coroutine owns them; a reference to Keep's local could
// dangle once Keep returns.
Task KeepArtwork::WriteKept(PngPixels pixels) {
  const std::string folder = Folder();
  // The name is taken here, on the main thread, so two keeps in one second get two files.
  const std::string path = folder.empty() || !Files::MakeDirs(folder)
                               ? std::string()
                               : CreateNewFile(folder, FileStem(pictureName), ".png");
  if (path.empty()) {
    Log::Error("KeepArtwork: no folder to keep the picture in (" + folder + ")");
    if (kept) kept(false);
    co_return;
  }
  ++keeping_;
  auto job = PngWriteQueue::Shared().Submit(path, std::move(pixels));
  co_await WaitForRequest{job};
  --keeping_;
  const bool ok = job->state() == PngWriteJob::State::Written;
  if (ok) {
    lastKept_ = path;
    Log::Info("Picture kept in " + path);
  } else {
    // The error_code overload reports a failed removal without throwing, so kept is still called
    // below.
    std::error_code ec;
    std::filesystem::remove(path, ec);  // the empty file that held the name (a failure was logged)
  }
  if (kept) kept(ok);
}

bool KeepArtwork::Invoke(std::string_view operation, const Args& args) {
  if (operation != "Keep") return false;
  ExpectArgs(args, 0);
  Keep();
  return true;
}

std::optional<std::string> KeepArtwork::GetField(std::string_view field) const {
  if (field == "kept") return lastKept_.empty() ? "none" : lastKept_;
  if (field == "keeping") return std::to_string(keeping_);
  if (field == "folder") return Folder();
  return std::nullopt;
}
