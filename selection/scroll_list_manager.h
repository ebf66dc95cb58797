// The picture carousel: the behaviour on the container of the picture list. Child i of the
// container is picture i: an image element showing the picture's stored progress (its
// thumbnail) and, for a picture with line art, a child object carrying that line art; a
// blank sheet has no child objects.
//
// Lifecycle (one carousel per visit of the list scene):
//   Start   fills snapPositions and listOfCharacters from the items, places the container on
//           item firstPos (the picture opened last, else 0) and shows the thumbnails of that
//           item and its neighbours; the others near the current item follow, nearest
//           first, a few each frame, and items far from it let theirs go (ShowThumbnails),
//           so that neither the first frame nor the memory waits for every picture
//   Update  glides the container toward newLerpPosition and eases every item toward its
//           scale
// A drag that begins on an item (or on the area of a ListDragArea) moves the list with the
// pointer; on release it glides to the nearest item, carried on a little by a swipe's speed.
// Positions are the container's localPosition in the parent's reference pixels, y up; a
// view component (TransformToUi) carries them onto the widget; the items' localScale is
// their size in widget layout.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui.h"

class ScrollListManager : public platform::Behaviour, public platform::DragHandler {
 public:
  // ---- configured by the scene ----
  std::string saveIndexString = "ColoringList";
  bool horizontalList = false;
  bool useButtons = false;
  platform::GameObject* backwardButton = nullptr;
  platform::GameObject* forwardButton = nullptr;
  // Beyond the list's own fields: the preference key of item i when it is not the index key
  // (a player's own picture is stored under a key made from its file name); an empty or
  // missing entry means saveIndexString followed by i.
  std::vector<std::string> itemKeys;
  // The size item i's picture is stored at, when the item's line art is not at that size (a
  // card carries a thumbnail of a large picture's line art); missing: PictureSizeOf's rule.
  std::vector<std::pair<int, int>> itemSizes;
  // When set, the line art of item i for its card: given to the item's art child (the first
  // child with an image) while the item is near the current one, taken back when it is far.
  std::function<platform::TexturePtr(int32_t)> lineArtOf;

  // ---- internal state ----
  std::vector<float> snapPositions;
  float currentCharCheckTemp = 0;
  platform::Vec3 newLerpPosition{};
  bool lerping = false;
  float lerpingSpeed = 0.1f;  // share of the remaining way covered per 1/60 s
  float focusedElementScale = 1.2f;
  float unfocusedElementsScale = 0.5f;
  std::vector<platform::GameObject*> listOfCharacters;
  bool buttonPressed = false;
  int32_t currentCharacter = 0;
  int32_t firstPos = 0;  // the item the list opens on: the one whose key is ColoringBookManager::ID
  int32_t texWidth = 1024, texHeight = 576;

  // Thumbnails by preference key, for the whole process. Entries no card shows are bounded
  // to kUnshownThumbnailBytes: past it, the least recently shown of them are dropped (and
  // decoded again when next shown).
  static inline std::unordered_map<std::string, platform::SpritePtr> allTexturesDic;
  static constexpr size_t kUnshownThumbnailBytes = size_t(48) << 20;
  // Drops the least recently shown thumbnails no card holds, down to kUnshownThumbnailBytes
  // (a list calls it when its cards let thumbnails go).
  static void TrimThumbnails();

  // ---- lifecycle ----
  void Start() override;
  void Update() override;

  // ---- the list's operations ----
  void LoadAllTexture();
  // The thumbnail of the picture stored under `key`, decoded at texWidth x texHeight.
  platform::SpritePtr LoadImage(const std::string& key, bool update);
  // The same at the picture's own size: a picture is stored at the size of its line art. The
  // stored value is decoded at that size and, past the largest card (ThumbnailSize), scaled
  // down: the thumbnail's texture is the thumbnail's size.
  platform::SpritePtr LoadImage(const std::string& key, bool update, int width, int height);
  // What LoadImage does, for any list of the process (the sheet grid shares the cache).
  static platform::SpritePtr Thumbnail(const std::string& key, bool update, int width, int height);
  void SetNewPos(int32_t num);
  void SetCurrentCharacter();
  void BackwardButtonPressed();
  void ForwardButtonPressed();
  platform::Task ButtonPressed();
  void SetButtonActive(platform::GameObject* button);
  void SetButtonInactive(platform::GameObject* button);
  void LoadGame(int32_t index);  // opens picture `index` in the canvas (launchers.cpp)

  // ---- beyond the list's operations ----
  // snapPositions and listOfCharacters from the items as they stand: slot s centres the item
  // in it, so its snap coordinate is minus that item's local coordinate along the list.
  void FillSlotsFromItems();
  // A tap on item `index`: the current item opens, a neighbour is stepped to.
  void OnItemClicked(int32_t index);
  // The preference key of item `index`.
  std::string KeyOf(int32_t index) const;
  // The size the picture of item `index` is stored at: its line art's, else texWidth x texHeight.
  std::pair<int, int> PictureSizeOf(int32_t index) const;
  // LoadAllTexture's step for one item: the thumbnail of item `index` on its image element
  // (decoded again when `update`; LoadAllTexture's rule: the item's key is ColoringBookManager::ID).
  void LoadItemTexture(int32_t index);
  void LoadItemTexture(int32_t index, bool update);
  // Started by Start, for the list's life: the items up to kNearItems from the current one
  // get their thumbnail and line art, nearest first, kThumbnailsPerFrame each frame (one
  // when it is larger than the largest card, which takes a full-size decode); items
  // more than kKeepItems away give theirs back, so the cards' memory follows the view.
  platform::Task ShowThumbnails();
  static constexpr int kThumbnailsPerFrame = 2;
  static constexpr int32_t kNearItems = 4, kKeepItems = 6;
  // The step buttons' looks for the current item: dimmed at either end.
  void RefreshButtons();
  // True from the moment a press on the list has moved far enough to count as a drag until
  // the frame after its release (a release on an item then does not open it).
  bool dragging() const { return dragging_; }

  void OnBeginDrag(const platform::PointerEventData& event) override;
  void OnDrag(const platform::PointerEventData& event) override;
  void OnEndDrag(const platform::PointerEventData& event) override;

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  bool SetField(std::string_view field, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  // A button's step to item `next`: the glide toward its snap position, then the step lock.
  void StepTo(int32_t next);
  int32_t SlotCount() const { return static_cast<int32_t>(snapPositions.size()); }
  int32_t ItemCount() const { return static_cast<int32_t>(listOfCharacters.size()); }
  float& AxisOf(platform::Vec3& v) const { return horizontalList ? v.x : v.y; }
  int32_t ItemInSlot(int32_t slot) const;
  void Glide();
  void ScaleItems(bool immediately);
  float ReferenceScale() const;  // screen pixels per reference pixel of the container's moves

  // ShowThumbnails' step: unloads far items, then loads up to `limit` near ones (with
  // `oneLargeAFrame`, a picture larger than the largest card counts as `limit`).
  void ShowNear(std::vector<bool>& shown, bool& refreshed, int limit, bool oneLargeAFrame);
  void SetItemArt(int32_t index, platform::TexturePtr art);

  bool dragging_ = false;
  bool gliding_ = false;  // a glide after a drag: the current item follows the container
  platform::Vec2 pressAt_{};
  float containerAtPress_ = 0;
  float lastAxis_ = 0, velocity_ = 0;  // reference pixels per second along the list
  double lastMoveAt_ = 0;              // unscaled time of the drag's last move
};

// On a widget around the list (the area between the arrows): a drag that begins on it, off
// the items, moves the list too.
class ListDragArea : public platform::Behaviour, public platform::DragHandler {
 public:
  ScrollListManager* list = nullptr;
  void OnBeginDrag(const platform::PointerEventData& event) override {
    if (list) list->OnBeginDrag(event);
  }
  void OnDrag(const platform::PointerEventData& event) override {
    if (list) list->OnDrag(event);
  }
  void OnEndDrag(const platform::PointerEventData& event) override {
    if (list) list->OnEndDrag(event);
  }
};
