#include "app/picture_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_map>

#include "app/assets.h"
#include "canvas/coloring_book_manager.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preference_keys.h"
#include "selection/thumbnail_cache.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {
namespace {

// A player's file as last looked at: its header is read again only when its size or time
// changes. A file that could not be used is remembered too, so that its log line is
// written once and it stays out of the list until it changes.
struct ReadFile {
  uintmax_t size = 0;
  fs::file_time_type time{};
  int width = 0, height = 0;
  bool usable = false;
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

// The size a PNG file declares: its signature, then the IHDR chunk, which the format
// requires first (width and height big-endian). The same limit as the decoder's: sides up
// to kMaxImageSide. Nothing is decoded; a file broken further on is found when its line art
// is first read.
std::optional<std::pair<int, int>> DeclaredPngSize(const std::string& path, std::string& why) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t b[24] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || std::memcmp(b, kSignature, 8) != 0 ||
      std::memcmp(b + 12, "IHDR", 4) != 0) {
    why = "not a PNG image";
    return std::nullopt;
  }
  auto be32 = [&](int at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) {
    why = "declares " + std::to_string(w) + " x " + std::to_string(h) + ", larger than " +
          std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide);
    return std::nullopt;
  }
  return std::pair{int(w), int(h)};
}

const ReadFile& ReadPlayerPicture(const fs::path& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  const fs::file_time_type time = fs::last_write_time(path, ec);
  auto& cache = FileCache();
  const std::string key = path.string();
  if (auto it = cache.find(key); it != cache.end() && it->second.size == size && it->second.time == time)
    return it->second;
  ReadFile file{size, time};
  std::string why;
  if (auto declared = DeclaredPngSize(key, why)) {
    std::tie(file.width, file.height) = *declared;
    file.usable = true;
  } else {
    Log::Error("Player's picture " + key + " cannot be used: " + why);
  }
  return cache[key] = file;
}

// The card line art of the player's pictures by file (and its size and time, so a changed
// file is read again), and when each was last shown.
std::unordered_map<std::string, TexturePtr>& ThumbnailCache() {
  static std::unordered_map<std::string, TexturePtr> cache;
  return cache;
}

selection::UseOrder& ThumbnailUse() {
  static selection::UseOrder use;
  return use;
}

std::string ThumbnailKey(const PictureEntry& picture) {
  const auto it = FileCache().find(picture.path);
  if (it == FileCache().end()) return picture.path;
  return picture.path + "|" + std::to_string(it->second.size) + "|" +
         std::to_string(it->second.time.time_since_epoch().count());
}

// The file's line art at full size, or nullptr (the decoder logged why).
TexturePtr DecodeLineArt(const PictureEntry& picture) {
  TexturePtr image = LoadTextureFile(picture.path);
  if (!image) return nullptr;
  if (image->format() == TextureFormat::RGBA8)
    MakeLineArt(*image);
  else
    image = LineArtFromImage(*image);
  image->name = "pictures/" + picture.fileName;
  image->filterMode = FilterMode::Bilinear;
  return image;
}

}  // namespace

TexturePtr LineArt(const PictureEntry& picture) {
  if (picture.lineArt || picture.path.empty()) return picture.lineArt;
  if (TexturePtr art = DecodeLineArt(picture)) return art;
  Log::Error("Player's picture " + picture.path + " no longer decodes: opening it without line art");
  auto clear = std::make_shared<Texture>(picture.width, picture.height, TextureFormat::RGBA8);
  clear->name = "pictures/" + picture.fileName;
  clear->filterMode = FilterMode::Bilinear;
  return clear;
}

TexturePtr LineArtThumbnail(const PictureEntry& picture) {
  if (!picture.hasLineArt()) return nullptr;
  const auto [tw, th] = selection::ThumbnailSize(picture.width, picture.height);
  if (picture.lineArt && picture.lineArt->width() == tw && picture.lineArt->height() == th)
    return picture.lineArt;  // fits the largest card as it is
  auto& cache = ThumbnailCache();
  const std::string key = picture.lineArt ? "built-in:" + picture.lineArt->name : ThumbnailKey(picture);
  if (auto it = cache.find(key); it != cache.end()) {
    ThumbnailUse().Touch(key);
    return it->second;
  }
  if (!picture.lineArt) {
    if (auto it = FileCache().find(picture.path); it != FileCache().end() && !it->second.usable)
      return nullptr;
  }
  TexturePtr art = picture.lineArt ? picture.lineArt : DecodeLineArt(picture);
  if (!art) {
    FileCache()[picture.path].usable = false;  // out of the list at the next refresh
    return nullptr;
  }
  // The decoded file's own size: the same as listed unless the file changed meanwhile.
  const auto [w, h] = selection::ThumbnailSize(art->width(), art->height());
  TexturePtr thumbnail = art;
  if (w != art->width() || h != art->height()) {
    thumbnail = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
    selection::ShrinkRgba(static_cast<const Texture&>(*art).rawData(), art->width(), art->height(),
                          thumbnail->rawData(), w, h);
    thumbnail->name = art->name;
    thumbnail->filterMode = FilterMode::Bilinear;
  }
  art.reset();
  cache[key] = thumbnail;
  ThumbnailUse().Touch(key);
  ThumbnailUse().Trim(cache, kUnshownLineArtBytes, [](const TexturePtr& t) { return t->byteSize(); });
  return thumbnail;
}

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

namespace {

// One pixel of a player's image as line art (r, g, b, a of the image, `a` 255 without alpha).
void LineArtPixel(int r, int g, int b, int a, uint8_t* out) {
  // The file over white paper: its transparent parts are paper.
  auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
  const int luma = (over(r) * 299 + over(g) * 587 + over(b) * 114) / 1000;
  // Darker than 64 is line, lighter than 192 is open, a ramp between: the outline's
  // anti-aliased edge. 128 (the fills' threshold) falls in its middle.
  out[0] = out[1] = out[2] = 0;
  out[3] = static_cast<uint8_t>(std::clamp((192 - luma) * 2, 0, 255));
}

}  // namespace

TexturePtr LineArtFromImage(const Texture& image) {
  auto art = std::make_shared<Texture>(image.width(), image.height(), TextureFormat::RGBA8);
  art->filterMode = FilterMode::Bilinear;
  const size_t pixels = size_t(image.width()) * size_t(image.height());
  const int stride = image.bytesPerPixel();
  const uint8_t* in = image.rawData();
  uint8_t* out = art->rawData();
  for (size_t i = 0; i < pixels; ++i, in += stride, out += 4)
    LineArtPixel(in[0], in[1], in[2], stride == 4 ? in[3] : 255, out);
  return art;
}

void MakeLineArt(Texture& image) {
  if (image.format() != TextureFormat::RGBA8) return;
  const size_t pixels = size_t(image.width()) * size_t(image.height());
  uint8_t* p = image.rawData();
  for (size_t i = 0; i < pixels; ++i, p += 4) LineArtPixel(p[0], p[1], p[2], p[3], p);
}

void PicturePreloader::Start() { StartCoroutine(Preload()); }

Task PicturePreloader::Preload() {
  co_await WaitForSeconds{delay};
  for (const std::string& file : PictureFiles()) {
    AssetTexture(file);  // cached: the list finds it read
    co_await NextFrame{};
  }
  // A header is a short read: a batch a frame.
  constexpr int kHeadersPerFrame = 32;
  const std::string folder = PlayerPictureFolder();
  int read = 0;
  for (const std::string& name : PlayerPictureFiles(folder)) {
    ReadPlayerPicture(fs::path(folder) / name);
    if (++read % kHeadersPerFrame == 0) co_await NextFrame{};
  }
  // The cards the carousel opens on: the picture opened last and its neighbours.
  const std::vector<PictureEntry> list = RefreshPictureList();
  int at = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].key == ColoringBookManager::ID) at = static_cast<int>(i);
  for (int i : {at, at - 1, at + 1}) {
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[i].lineArt) continue;
    co_await NextFrame{};
    LineArtThumbnail(list[static_cast<size_t>(i)]);
  }
}

const std::vector<PictureEntry>& RefreshPictureList() {
  listBuilt = true;
  std::vector<PictureEntry> list;
  const auto& ours = BuiltInMaskImages();
  for (size_t i = 0; i < ours.size(); ++i)
    list.push_back(
        {prefkeys::PictureKey(static_cast<int>(i)), ours[i], "", "", ours[i]->width(), ours[i]->height()});
  for (int i = 0; i < kBlankSheets; ++i)
    list.push_back({prefkeys::PictureKey(static_cast<int>(list.size())), nullptr, "", "",
                    ColoringBookManager::kDefaultWidth, ColoringBookManager::kDefaultHeight});
  const std::string folder = PlayerPictureFolder();
  for (const std::string& name : PlayerPictureFiles(folder)) {
    const fs::path path = fs::path(folder) / name;
    const ReadFile& file = ReadPlayerPicture(path);
    if (file.usable)
      list.push_back({prefkeys::PictureFileKey(name), nullptr, name, path.string(), file.width, file.height});
  }
  List() = std::move(list);
  RebuildMaskImages();
  return List();
}

const std::vector<PictureEntry>& PictureList() {
  if (!listBuilt) RefreshPictureList();
  return List();
}

}  // namespace app
