// The carousel's thumbnails: a stored picture decoded into a texture, kept in allTexturesDic
// by its preference key; the picture opened last is decoded again on every visit, since the
// canvas may have stored a newer state of it. The cards near the current item hold theirs;
// of the others the cache keeps the most recently shown, up to kUnshownThumbnailBytes.
//
// A picture is stored at the size of its canvas, which is the size of its line art (a blank
// sheet's is texWidth x texHeight), so each is decoded at its own item's size, then scaled
// down to the largest card when it is larger (a player's picture may be 4096 x 4096: 64 MB
// at full size, 1.5 MB as a thumbnail). A stored value
// of another length, or text that is not base64, leaves the item's plain look and is logged
// once per key; the value itself is never touched (the canvas opens such a picture white and
// overwrites it only when the player stores that picture again).
#include <cstdlib>
#include <set>

#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/texture.h"
#include "selection/scroll_list_manager.h"
#include "selection/thumbnail_cache.h"

using namespace platform;

namespace {

// When the thumbnails in allTexturesDic were last shown.
selection::UseOrder& ThumbnailUse() {
  static selection::UseOrder use;
  return use;
}

size_t SpriteBytes(const SpritePtr& sprite) {
  return sprite && sprite->texture ? sprite->texture->byteSize() : 0;
}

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
  LoadItemTexture(index, KeyOf(index) == ColoringBookManager::ID);
}

void ScrollListManager::LoadItemTexture(int32_t index, bool update) {
  GameObject& container = gameObject();
  if (index < 0 || static_cast<size_t>(index) >= container.childCount()) return;
  const auto [w, h] = PictureSizeOf(index);
  SpritePtr thumbnail = LoadImage(KeyOf(index), update, w, h);
  // An item without an image element has nowhere to show a thumbnail; it is skipped.
  if (auto* image = container.GetChild(static_cast<size_t>(index))->GetComponent<Image>())
    image->sprite = thumbnail;
}

void ScrollListManager::SetItemArt(int32_t index, TexturePtr art) {
  for (const auto& child : gameObject().GetChild(static_cast<size_t>(index))->children())
    if (auto* image = child->GetComponent<Image>()) {
      image->sprite = art ? Sprite::Whole(std::move(art)) : nullptr;
      image->enabled = image->sprite != nullptr;  // no plain rectangle over the card meanwhile
      return;
    }
}

Task ScrollListManager::ShowThumbnails() {
  // Decoding a stored picture takes a few milliseconds (a large one of a player's, and its
  // line art, far longer): the current item and its neighbours are shown before the first
  // frame, the rest near the current item follow, nearest first.
  std::vector<bool> shown;
  bool refreshed = false;  // the picture opened last: decoded again once a visit
  ShowNear(shown, refreshed, 3, false);
  for (;;) {
    co_await NextFrame{};
    ShowNear(shown, refreshed, kThumbnailsPerFrame, true);
  }
}

void ScrollListManager::ShowNear(std::vector<bool>& shown, bool& refreshed, int limit, bool oneLargeAFrame) {
  const auto n = static_cast<int32_t>(gameObject().childCount());
  shown.resize(static_cast<size_t>(n), false);
  bool dropped = false;
  for (int32_t i = 0; i < n; ++i)
    if (shown[static_cast<size_t>(i)] && std::abs(i - currentCharacter) > kKeepItems) {
      if (auto* image = gameObject().GetChild(static_cast<size_t>(i))->GetComponent<Image>())
        image->sprite = nullptr;
      if (lineArtOf) SetItemArt(i, nullptr);
      shown[static_cast<size_t>(i)] = false;
      dropped = true;
    }
  int done = 0;
  for (int32_t d = 0; done < limit && d <= kNearItems; ++d)
    for (int32_t i : {currentCharacter - d, currentCharacter + d}) {
      if (done >= limit || i < 0 || i >= n || shown[static_cast<size_t>(i)]) continue;
      const bool opened = KeyOf(i) == ColoringBookManager::ID;
      LoadItemTexture(i, opened && !refreshed);
      refreshed = refreshed || opened;
      if (lineArtOf) SetItemArt(i, lineArtOf(i));
      shown[static_cast<size_t>(i)] = true;
      // A picture larger than the largest card is decoded at full size (its line art too):
      // after the first frame, a frame takes one such.
      const auto [w, h] = PictureSizeOf(i);
      done += !oneLargeAFrame || selection::ThumbnailSize(w, h) == std::pair{w, h} ? 1 : limit;
    }
  if (dropped) TrimThumbnails();  // what the cards just let go of
}

void ScrollListManager::TrimThumbnails() {
  ThumbnailUse().Trim(allTexturesDic, kUnshownThumbnailBytes, SpriteBytes);
}

std::pair<int, int> ScrollListManager::PictureSizeOf(int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < itemSizes.size() && itemSizes[index].first > 0)
    return itemSizes[static_cast<size_t>(index)];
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
    if (auto it = allTexturesDic.find(key); it != allTexturesDic.end()) {
      ThumbnailUse().Touch(key);
      return it->second;
    }
  if (width <= 0 || height <= 0) return nullptr;
  const size_t expected = size_t(width) * size_t(height) * 4;
  // Plain names rather than a structured binding, which clang 14 cannot capture in a lambda.
  const auto size = selection::ThumbnailSize(width, height);
  const int tw = size.first, th = size.second;
  const bool shrink = tw != width || th != height;
  // Decoded piece by piece from the store straight into the texture's memory (no copy of
  // the text), or, for a picture larger than the largest card, into a buffer of its own
  // size that lives only until it is scaled down.
  TexturePtr texture;
  PageBuffer full;
  size_t storedBytes = 0;
  const Preferences::Base64Read read = Preferences::ReadBase64(key, [&](size_t bytes) -> uint8_t* {
    storedBytes = bytes;
    if (bytes != expected) return nullptr;
    texture = std::make_shared<Texture>(tw, th, TextureFormat::RGBA8);
    if (!shrink) return texture->rawData();
    full = PageBuffer::Uninitialized(expected);
    return full.data();
  });
  if (read == Preferences::Base64Read::Absent) return nullptr;  // never stored: the cache as it was
  if (read != Preferences::Base64Read::Done) {
    LogUnusable(key, read == Preferences::Base64Read::Refused
                         ? std::to_string(storedBytes) + " bytes, expected " + std::to_string(expected)
                         : std::string("not base64"));
    return nullptr;
  }
  if (shrink) {
    selection::ShrinkRgba(full.data(), width, height, texture->rawData(), tw, th);
    full = PageBuffer();
  }
  texture->name = "thumbnail:" + key;
  texture->filterMode = FilterMode::Point;
  texture->wrapMode = WrapMode::Clamp;
  texture->Apply();
  SpritePtr thumbnail =
      Sprite::Create(texture, Rect{0, 0, static_cast<float>(tw), static_cast<float>(th)}, Vec2{0, 0}, 100);
  allTexturesDic[key] = thumbnail;
  ThumbnailUse().Touch(key);
  TrimThumbnails();  // the new one counts as shown: `thumbnail` holds it
  return thumbnail;
}
