#include "app/picture_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "app/assets.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preference_keys.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {
namespace {

// A player's file as last read: decoded again only when its size or time changes. A file
// that could not be used is remembered too, so that its log line is written once.
struct ReadFile {
  uintmax_t size = 0;
  fs::file_time_type time{};
  TexturePtr lineArt;
};

std::map<std::string, ReadFile>& FileCache() {
  static std::map<std::string, ReadFile> cache;
  return cache;
}

std::vector<PictureEntry>& List() {
  static std::vector<PictureEntry> list;
  return list;
}

bool listBuilt = false;

bool EndsWithPng(const std::string& name) {
  if (name.size() < 5) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ".png";
}

// Inside `folder` (both canonical): a link may point at another file of the folder, never out.
bool Inside(const fs::path& folder, const fs::path& target) {
  auto f = folder.begin(), t = target.begin();
  for (; f != folder.end(); ++f, ++t)
    if (t == target.end() || *f != *t) return false;
  return true;
}

TexturePtr ReadPlayerPicture(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  const fs::file_time_type time = fs::last_write_time(path, ec);
  auto& cache = FileCache();
  const std::string key = path.string();
  if (auto it = cache.find(key); it != cache.end() && it->second.size == size && it->second.time == time)
    return it->second.lineArt;
  // LoadTextureFile refuses sides over 4096 before decoding and logs one line for a file it
  // cannot use (too large, broken, not an image).
  TexturePtr image = LoadTextureFile(key);
  TexturePtr art = image ? LineArtFromImage(*image) : nullptr;
  if (art) art->name = "pictures/" + path.filename().string();
  cache[key] = {size, time, art};
  return art;
}

}  // namespace

std::string PlayerPictureFolder() { return (fs::path(Files::DataDir()) / "pictures").string(); }

std::vector<std::string> PlayerPictureFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec)) return names;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!EndsWithPng(name)) continue;
    std::error_code e;
    const fs::file_status link = it->symlink_status(e);
    if (e) continue;
    if (fs::is_symlink(link)) {
      const fs::path target = fs::canonical(it->path(), e);
      if (e || !Inside(root, target) || !fs::is_regular_file(target, e)) continue;
    } else if (!fs::is_regular_file(link)) {
      continue;
    }
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TexturePtr LineArtFromImage(const Texture& image) {
  auto art = std::make_shared<Texture>(image.width(), image.height(), TextureFormat::RGBA8);
  art->filterMode = FilterMode::Bilinear;
  const size_t pixels = size_t(image.width()) * size_t(image.height());
  const int stride = image.bytesPerPixel();
  const uint8_t* in = image.rawData();
  uint8_t* out = art->rawData();
  for (size_t i = 0; i < pixels; ++i, in += stride, out += 4) {
    const int a = stride == 4 ? in[3] : 255;
    // The file over white paper: its transparent parts are paper.
    auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    const int luma = (over(in[0]) * 299 + over(in[1]) * 587 + over(in[2]) * 114) / 1000;
    // Darker than 64 is line, lighter than 192 is open, a ramp between: the outline's
    // anti-aliased edge. 128 (the fills' threshold) falls in its middle.
    out[0] = out[1] = out[2] = 0;
    out[3] = static_cast<uint8_t>(std::clamp((192 - luma) * 2, 0, 255));
  }
  return art;
}

const std::vector<PictureEntry>& RefreshPictureList() {
  listBuilt = true;
  std::vector<PictureEntry> list;
  const auto& ours = BuiltInMaskImages();
  for (size_t i = 0; i < ours.size(); ++i)
    list.push_back({prefkeys::PictureKey(static_cast<int>(i)), ours[i], ""});
  for (int i = 0; i < kBlankSheets; ++i)
    list.push_back({prefkeys::PictureKey(static_cast<int>(list.size())), nullptr, ""});
  const std::string folder = PlayerPictureFolder();
  for (const std::string& name : PlayerPictureFiles(folder))
    if (TexturePtr art = ReadPlayerPicture(fs::path(folder) / name))
      list.push_back({prefkeys::PictureFileKey(name), art, name});
  List() = std::move(list);
  RebuildMaskImages();
  return List();
}

const std::vector<PictureEntry>& PictureList() {
  if (!listBuilt) RefreshPictureList();
  return List();
}

}  // namespace app
