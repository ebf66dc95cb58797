// The carousel's thumbnails: each stored picture decoded once per process into a texture,
// kept in allTexturesDic by its preference key; the picture opened last is decoded again
// on every visit, since the canvas may have stored a newer state of it.
//
// A picture is stored at the size of its canvas, which is the size of its line art (a blank
// sheet's is texWidth x texHeight), so each is decoded at its own item's size. A stored value
// of another length, or text that is not base64, leaves the item's plain look and is logged
// once per key; the value itself is never touched (the canvas opens such a picture white and
// overwrites it only when the player stores that picture again).
#include <set>

#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/texture.h"
#include "selection/scroll_list_manager.h"

using namespace platform;

namespace {

// Keys whose stored value could not be shown, logged once each per process.
std::set<std::string>& LoggedKeys() {
  static std::set<std::string> keys;
  return keys;
}

void LogUnusable(const std::string& key, const std::string& why) {
  if (LoggedKeys().insert(key).second)
    Log::Info("Stored picture '" + key + "' cannot be shown as a thumbnail (" + why + ")");
}

}  // namespace

void ScrollListManager::LoadAllTexture() {
  // The child count is read again before every pass.
  for (size_t i = 0; i < gameObject().childCount(); ++i) LoadItemTexture(static_cast<int32_t>(i));
}

void ScrollListManager::LoadItemTexture(int32_t index) {
  GameObject& container = gameObject();
  if (index < 0 || static_cast<size_t>(index) >= container.childCount()) return;
  const std::string key = KeyOf(index);
  const bool update = key == ColoringBookManager::ID;
  const auto [w, h] = PictureSizeOf(index);
  SpritePtr thumbnail = LoadImage(key, update, w, h);
  // An item without an image element has nowhere to show a thumbnail; it is skipped.
  if (auto* image = container.GetChild(static_cast<size_t>(index))->GetComponent<Image>())
    image->sprite = thumbnail;
}

Task ScrollListManager::ShowThumbnails() {
  // Decoding a stored picture takes a few milliseconds: the current item and its neighbours
  // are shown before the first frame, the rest follow nearest first.
  std::vector<bool> shown(gameObject().childCount(), false);
  for (int32_t i = currentCharacter - 1; i <= currentCharacter + 1; ++i)
    if (i >= 0 && static_cast<size_t>(i) < shown.size()) {
      LoadItemTexture(i);
      shown[static_cast<size_t>(i)] = true;
    }
  for (;;) {
    co_await NextFrame{};
    shown.resize(gameObject().childCount(), false);
    int done = 0;
    for (int32_t d = 0; done < kThumbnailsPerFrame && d <= static_cast<int32_t>(shown.size()); ++d)
      for (int32_t i : {currentCharacter - d, currentCharacter + d})
        if (done < kThumbnailsPerFrame && i >= 0 && static_cast<size_t>(i) < shown.size() && !shown[i]) {
          LoadItemTexture(i);
          shown[static_cast<size_t>(i)] = true;
          ++done;
        }
    if (done == 0) co_return;
  }
}

std::pair<int, int> ScrollListManager::PictureSizeOf(int32_t index) const {
  const GameObject& container = gameObject();
  if (index >= 0 && static_cast<size_t>(index) < container.childCount()) {
    // The line art the item carries is the mask the canvas opens this picture with.
    for (const auto& child : container.GetChild(static_cast<size_t>(index))->children()) {
      const auto* art = child->GetComponent<Image>();
      if (art && art->sprite && art->sprite->texture)
        return {art->sprite->texture->width(), art->sprite->texture->height()};
    }
  }
  return {texWidth, texHeight};
}

SpritePtr ScrollListManager::LoadImage(const std::string& key, bool update) {
  return LoadImage(key, update, texWidth, texHeight);
}

SpritePtr ScrollListManager::LoadImage(const std::string& key, bool update, int width, int height) {
  return Thumbnail(key, update, width, height);
}

SpritePtr ScrollListManager::Thumbnail(const std::string& key, bool update, int width, int height) {
  if (!update)
    if (auto it = allTexturesDic.find(key); it != allTexturesDic.end()) return it->second;
  if (width <= 0 || height <= 0) return nullptr;
  const size_t expected = size_t(width) * size_t(height) * 4;
  // Decoded piece by piece from the store straight into the texture's memory: no copy of
  // the text, no intermediate buffer of pixels.
  TexturePtr texture;
  size_t storedBytes = 0;
  const Preferences::Base64Read read = Preferences::ReadBase64(key, [&](size_t bytes) -> uint8_t* {
    storedBytes = bytes;
    if (bytes != expected) return nullptr;
    texture = std::make_shared<Texture>(width, height, TextureFormat::RGBA8);
    return texture->rawData();
  });
  if (read == Preferences::Base64Read::Absent) return nullptr;  // never stored: the cache as it was
  if (read != Preferences::Base64Read::Done) {
    LogUnusable(key, read == Preferences::Base64Read::Refused
                         ? std::to_string(storedBytes) + " bytes, expected " + std::to_string(expected)
                         : std::string("not base64"));
    return nullptr;
  }
  texture->name = "thumbnail:" + key;
  texture->filterMode = FilterMode::Point;
  texture->wrapMode = WrapMode::Clamp;
  texture->Apply();
  SpritePtr thumbnail = Sprite::Create(
      texture, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, Vec2{0, 0}, 100);
  allTexturesDic[key] = thumbnail;
  return thumbnail;
}
