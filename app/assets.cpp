/*
 * Finds the asset folder, then loads pictures, stickers, patterns and the spray image from it on
 * demand. LocateAssets should run before the first texture is asked for, because AssetTexture
 * remembers each result, failures included, and does not look again after the folder changes. The
 * canvas's mask list is derived from the picture list plus added masks; it is built on first use
 * and afterwards refreshed only by RebuildMaskImages.
 */
#include "app/assets.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/picture_list.h"
#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {
namespace {

// Built-in pictures, in the order the picture list shows them.
const std::vector<std::string> kPictureFiles = {
    "pictures/house.png",  "pictures/fish.png",     "pictures/flower_pot.png", "pictures/cat.png",
    "pictures/rocket.png", "pictures/dinosaur.png", "pictures/car.png",        "pictures/train.png",
    "pictures/owl.png",    "pictures/castle.png",   "pictures/mandala.png",    "pictures/turtle.png",
};

const std::vector<std::string> kStickerFiles = {
    "stickers/star.png",      "stickers/heart.png",   "stickers/sun.png",     "stickers/flower.png",
    "stickers/butterfly.png", "stickers/rainbow.png", "stickers/balloon.png", "stickers/ladybird.png",
    "stickers/cupcake.png",   "stickers/fish.png",    "stickers/apple.png",
};

const std::vector<std::string> kPatternFiles = {
    "patterns/dots.png",   "patterns/stripes.png", "patterns/hearts.png", "patterns/stars.png",
    "patterns/checks.png", "patterns/waves.png",   "patterns/zigzag.png", "patterns/flowers.png",
};

// The textures of `files` that load, in order; a missing one was logged by AssetTexture.
std::vector<TexturePtr> LoadList(const std::vector<std::string>& files) {
  // A file that fails to load leaves no gap, so later entries move down: if the second of three
  // files is missing, the third ends up at index 1. Positions match the file list only when
  // everything loads.
  std::vector<TexturePtr> list;
  for (const std::string& file : files)
    if (auto t = AssetTexture(file)) list.push_back(t);
  return list;
}

std::map<std::string, TexturePtr>& Cache() {
  static std::map<std::string, TexturePtr> cache;
  return cache;
}

std::vector<TexturePtr>& BuiltInMasks() {
  static std::vector<TexturePtr> masks;
  // A separate flag, since an empty list could also mean that every file failed to load.
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    for (const std::string& file : kPictureFiles)
      if (auto t = AssetTexture(file)) masks.push_back(t);
  }
  return masks;
}

// The canvas's mask list, entry i for picture i of the list (nullptr for a blank sheet),
// followed by the driver's additions.
std::vector<TexturePtr>& Masks() {
  static std::vector<TexturePtr> masks;
  return masks;
}

// Additions are kept apart from the combined list so that a rebuild, which replaces that list, can
// append them again.
std::vector<TexturePtr>& AddedMasks() {
  static std::vector<TexturePtr> added;
  return added;
}

// Tells a list not yet built from one that was built and is empty.
bool masksBuilt = false;

}  // namespace

const char* const kSprayFile = "spray.png";

// Tries the environment variable, the installed layout, the folders above the binary and finally
// the path compiled in; the first match wins. The environment's folder is taken without checking
// that it exists, while the searched ones must contain "icons".
void LocateAssets(const char* argv0) {
  if (const char* env = std::getenv("COLORING_ASSET_DIR"); env && *env) {
    Files::SetAssetDir(env);
    return;
  }
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  // Used when the /proc link cannot be resolved. With no argv0 either, the path stays empty and
  // both searches are skipped.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  const fs::path bin = exe.parent_path();
  // Installed: <prefix>/bin/coloring-book beside <prefix>/share/coloring-book.
  if (!bin.empty()) {
    // For /usr/bin/coloring-book, bin is /usr/bin and this gives /usr/share/coloring-book.
    const fs::path installed = bin.parent_path() / "share" / "coloring-book";
    if (fs::exists(installed / "icons", ec)) {
      Files::SetAssetDir(installed.lexically_normal().string());
      return;
    }
  }
  // A build tree: the checkout's assets/ above the binary's folder.
  for (fs::path dir = bin; !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
    // From /src/build/app this tries /src/build/app/assets, /src/build/assets, then /src/assets.
    // The loop ends at the root, which is its own parent.
    if (fs::exists(dir / "assets" / "icons", ec)) {
      Files::SetAssetDir((dir / "assets").string());
      return;
    }
  }
  Files::SetAssetDir(COLORING_ASSET_DIR);  // the source tree the build was made from
}

TexturePtr AssetTexture(const std::string& relativePath) {
  auto& cache = Cache();
  // A remembered failure is found here too and returns null without touching the disk. Callers
  // share one texture per path, so a setting changed on it shows everywhere it is used.
  if (auto it = cache.find(relativePath); it != cache.end()) return it->second;
  std::string dir = Files::AssetDir().empty() ? std::string(COLORING_ASSET_DIR) : Files::AssetDir();
  TexturePtr tex = LoadTextureFile(dir + "/" + relativePath);
  if (tex) {
    tex->name = relativePath;
    tex->filterMode = FilterMode::Bilinear;
  }
  cache[relativePath] = tex;  // a failure is remembered too, so it is logged once
  return tex;
}

SpritePtr AssetSprite(const std::string& relativePath) {
  TexturePtr tex = AssetTexture(relativePath);
  return tex ? Sprite::Whole(tex) : nullptr;
}

const std::vector<TexturePtr>& BuiltInMaskImages() { return BuiltInMasks(); }

void RebuildMaskImages() {
  masksBuilt = true;
  std::vector<TexturePtr> masks;
  // Null line art is pushed as well. Skipping it would shift the later masks away from their
  // pictures' indices.
  for (const PictureEntry& p : PictureList()) masks.push_back(p.lineArt);
  masks.insert(masks.end(), AddedMasks().begin(), AddedMasks().end());
  Masks() = std::move(masks);
}

const std::vector<TexturePtr>& MaskImages() {
  if (!masksBuilt) RebuildMaskImages();
  return Masks();
}

// Returns a copy in which only the requested picture's missing mask is filled in, so the shared
// list keeps its null entry and line art is not made for the others. An index outside the picture
// list, such as -1, gives the plain copy.
std::vector<TexturePtr> MaskImagesFor(int index) {
  std::vector<TexturePtr> masks = MaskImages();
  const auto& pictures = PictureList();
  // The range is tested against the picture list but also used on the masks, so RebuildMaskImages
  // has to run after the picture list grows.
  if (index >= 0 && static_cast<size_t>(index) < pictures.size() && !masks[static_cast<size_t>(index)])
    masks[static_cast<size_t>(index)] = LineArt(pictures[static_cast<size_t>(index)]);
  return masks;
}

int AddMaskImage(TexturePtr texture) {
  AddedMasks().push_back(texture);
  MaskImages();  // built first, so the addition lands after the list's pictures
  Masks().push_back(std::move(texture));
  return static_cast<int>(Masks().size()) - 1;
}

const std::vector<std::string>& PictureFiles() { return kPictureFiles; }
const std::vector<std::string>& StickerFiles() { return kStickerFiles; }
const std::vector<std::string>& PatternFiles() { return kPatternFiles; }

const std::vector<TexturePtr>& StickerImages() {
  // Loaded once, on the first call; the list then stays as it is for the rest of the run.
  static const std::vector<TexturePtr> stickers = LoadList(kStickerFiles);
  return stickers;
}

const std::vector<TexturePtr>& PatternImages() {
  static const std::vector<TexturePtr> patterns = [] {
    std::vector<TexturePtr> list = LoadList(kPatternFiles);
    // Wrapping is set on the cached textures themselves, so AssetTexture hands out the same
    // repeating pattern from then on.
    for (const TexturePtr& t : list) t->wrapMode = WrapMode::Repeat;
    return list;
  }();
  return patterns;
}

TexturePtr SprayImage() { return AssetTexture(kSprayFile); }

}  // namespace app
