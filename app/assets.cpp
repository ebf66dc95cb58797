#include "app/assets.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/files.h"
#include "platform/log.h"

namespace fs = std::filesystem;
using namespace platform;

namespace app {
namespace {

// Built-in pictures, in the order the picture list shows them.
const char* const kPictureFiles[] = {
    "pictures/house.png", "pictures/fish.png",   "pictures/flower_pot.png",
    "pictures/cat.png",   "pictures/rocket.png",
};

std::map<std::string, TexturePtr>& Cache() {
  static std::map<std::string, TexturePtr> cache;
  return cache;
}

std::vector<TexturePtr>& Masks() {
  static std::vector<TexturePtr> masks;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    for (const char* file : kPictureFiles)
      if (auto t = AssetTexture(file)) masks.push_back(t);
  }
  return masks;
}

}  // namespace

void LocateAssets(const char* argv0) {
  if (const char* env = std::getenv("COLORING_ASSET_DIR"); env && *env) {
    Files::SetAssetDir(env);
    return;
  }
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "assets" / "icons", ec)) {
      Files::SetAssetDir((dir / "assets").string());
      return;
    }
  }
  Files::SetAssetDir(COLORING_ASSET_DIR);
}

TexturePtr AssetTexture(const std::string& relativePath) {
  auto& cache = Cache();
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

const std::vector<TexturePtr>& MaskImages() { return Masks(); }

int AddMaskImage(TexturePtr texture) {
  Masks().push_back(std::move(texture));
  return static_cast<int>(Masks().size()) - 1;
}

}  // namespace app
