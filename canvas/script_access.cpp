// The canvas's operations and fields by name, for the headless driver's `call`, `set`, `get`.
#include <functional>
#include <map>
#include <sstream>

#include "canvas/coloring_book_manager.h"
#include "platform/args.h"
#include "platform/log.h"

using namespace platform;

namespace {

using Op = std::function<void(ColoringBookManager&, const Args&)>;

Vec2 PointArg(const Args& a, size_t i) { return {FloatArg(a, i), FloatArg(a, i + 1)}; }

// An operation without arguments.
Op Plain(void (ColoringBookManager::*fn)()) {
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 0);
    (c.*fn)();
  };
}

// A stamp at an integer pixel, or a line between two points; the texture is marked for the
// frame's upload as the stroke input would.
Op Stamp(void (ColoringBookManager::*fn)(int, int)) {
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 2);
    (c.*fn)(IntArg(a, 0), IntArg(a, 1));
    c.textureNeedsUpdate = true;
  };
}

Op Line(void (ColoringBookManager::*fn)(Vec2, Vec2)) {
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 4);
    (c.*fn)(PointArg(a, 0), PointArg(a, 2));
    c.textureNeedsUpdate = true;
  };
}

uint8_t ByteArg(const Args& a, size_t i) {
  const int v = IntArg(a, i);
  if (v < 0 || v > 255) throw ArgError{"not a byte (0..255): '" + a[i] + "'"};
  return static_cast<uint8_t>(v);
}

const std::map<std::string, Op, std::less<>>& Operations() {
  using C = ColoringBookManager;
  static const std::map<std::string, Op, std::less<>> ops = {
      {"OnUndoButtonClicked", Plain(&C::OnUndoButtonClicked)},
      {"OnRedoButtonClicked", Plain(&C::OnRedoButtonClicked)},
      {"OnClearButtonClicked", Plain(&C::OnClearButtonClicked)},
      {"OnHomeButtonClicked", Plain(&C::OnHomeButtonClicked)},
      {"GotoNextLevel", Plain(&C::GotoNextLevel)},
      {"GotoPreviousLevel", Plain(&C::GotoPreviousLevel)},
      {"QuitApplication", Plain(&C::QuitApplication)},
      {"UpdateTexture", Plain(&C::UpdateTexture)},
      {"CreateFullScreenQuad", Plain(&C::CreateFullScreenQuad)},
      {"SaveImage",
       [](C& c, const Args& a) {
         ExpectArgs(a, 1);
         c.SaveImage(StringArg(a, 0));
       }},
      {"DrawCircle", Stamp(&C::DrawCircle)},
      {"DrawAdditiveCircle", Stamp(&C::DrawAdditiveCircle)},
      {"DrawLine", Line(&C::DrawLine)},
      {"DrawAdditiveLine", Line(&C::DrawAdditiveLine)},
      {"ReadSprayModeTexture", Plain(&C::ReadSprayModeTexture)},
      {"BuildStickerStamp", Plain(&C::BuildStickerStamp)},
      {"BuildPatternTile", Plain(&C::BuildPatternTile)},
      {"DrawSticker", Stamp(&C::DrawSticker)},
      {"DrawSprayBrush", Stamp(&C::DrawSprayBrush)},
      {"ChangeMagicColor", Plain(&C::ChangeMagicColor)},
      {"DrawMagicCircle", Stamp(&C::DrawMagicCircle)},
      {"DrawMagicLine", Line(&C::DrawMagicLine)},
      {"DrawPatternCircle", Stamp(&C::DrawPatternCircle)},
      {"DrawLineWithPattern", Line(&C::DrawLineWithPattern)},
      {"DrawPatternPaintBucketCircle", Stamp(&C::DrawPatternPaintBucketCircle)},
      {"FloodFillPatternWithTreshold", Stamp(&C::FloodFillPatternWithTreshold)},
      {"FloodFillPatternMaskOnlyWithThreshold", Stamp(&C::FloodFillPatternMaskOnlyWithThreshold)},
      {"FloodFillWithTreshold", Stamp(&C::FloodFillWithTreshold)},
      {"FloodFillMaskOnlyWithThreshold", Stamp(&C::FloodFillMaskOnlyWithThreshold)},
      {"LockAreaFillWithThresholdMaskOnly", Stamp(&C::LockAreaFillWithThresholdMaskOnly)},
      {"LockMaskFillWithThreshold", Stamp(&C::LockMaskFillWithThreshold)},
      {"CreateAreaLockMask", Stamp(&C::CreateAreaLockMask)},
      // The answer goes to the log, the only output a call has.
      {"CompareThreshold",
       [](C& c, const Args& a) {
         ExpectArgs(a, 2);
         const uint8_t x = ByteArg(a, 0), y = ByteArg(a, 1);
         Log::Info("CompareThreshold " + std::to_string(x) + " " + std::to_string(y) + ": " +
                   (c.CompareThreshold(x, y) ? "true" : "false"));
       }},
  };
  return ops;
}

std::string ColorText(Rgba c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
         std::to_string(c.a);
}

// The integer stamp fields and the sticker and pattern selections, by name.
std::optional<int32_t> StampField(const ColoringBookManager& c, std::string_view field) {
  const std::pair<const char*, const int32_t*> fields[] = {
      {"selectedSticker", &c.selectedSticker},
      {"selectedPattern", &c.selectedPattern},
      {"stickerWidth", &c.stickerWidth},
      {"stickerHeight", &c.stickerHeight},
      {"stickerWidthHalf", &c.stickerWidthHalf},
      {"texWidthMinusStickerWidth", &c.texWidthMinusStickerWidth},
      {"texHeightMinusStickerHeight", &c.texHeightMinusStickerHeight},
      {"customPatternWidth", &c.customPatternWidth},
      {"customPatternHeight", &c.customPatternHeight},
      {"sprayModeWidth", &c.sprayModeWidth},
      {"sprayModeHeight", &c.sprayModeHeight},
      {"sprayModeWidthHalf", &c.sprayModeWidthHalf},
      {"texWidthMinusSprayModeWidth", &c.texWidthMinusSprayModeWidth},
      {"texHeightMinusSprayModeHeight", &c.texHeightMinusSprayModeHeight},
  };
  for (const auto& [name, value] : fields)
    if (field == name) return *value;
  return std::nullopt;
}

}  // namespace

bool ColoringBookManager::Invoke(std::string_view operation, const Args& args) {
  const auto& ops = Operations();
  auto it = ops.find(operation);
  if (it == ops.end()) return false;
  it->second(*this, args);
  return true;
}

bool ColoringBookManager::SetField(std::string_view field, const Args& a) {
  if (field == "brushSize") {
    ExpectArgs(a, 1);
    brushSize = IntArg(a, 0);
  } else if (field == "paintColor") {
    ExpectArgs(a, 4);
    paintColor = Rgba{ByteArg(a, 0), ByteArg(a, 1), ByteArg(a, 2), ByteArg(a, 3)};
  } else if (field == "magicColor") {
    ExpectArgs(a, 4);
    magicColor = Rgba{ByteArg(a, 0), ByteArg(a, 1), ByteArg(a, 2), ByteArg(a, 3)};
  } else if (field == "drawMode") {
    ExpectArgs(a, 1);
    auto mode = DrawModeFromName(a[0]);
    if (!mode) {
      auto n = ParseInt(a[0]);
      if (!n || *n < 0 || *n > 5) throw ArgError{"unknown draw mode '" + a[0] + "'"};
      mode = static_cast<DrawMode>(*n);
    }
    drawMode = *mode;
  } else if (field == "paintBucketMode") {
    ExpectArgs(a, 1);
    paintBucketMode = BoolArg(a, 0);
  } else if (field == "selectedColorNumber") {
    ExpectArgs(a, 1);
    selectedColorNumber = IntArg(a, 0);
  } else if (field == "selectedSticker") {
    ExpectArgs(a, 1);
    selectedSticker = IntArg(a, 0);
  } else if (field == "selectedPattern") {
    ExpectArgs(a, 1);
    selectedPattern = IntArg(a, 0);
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> ColoringBookManager::GetField(std::string_view field) const {
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  if (field == "brushSize") return std::to_string(brushSize);
  if (field == "paintColor") return ColorText(paintColor);
  if (field == "magicColor") return ColorText(magicColor);
  if (field == "drawMode") return std::string(DrawModeName(drawMode));
  if (field == "paintBucketMode") return b(paintBucketMode);
  if (field == "useLockArea") return b(useLockArea);
  if (field == "texWidth") return std::to_string(texWidth);
  if (field == "texHeight") return std::to_string(texHeight);
  if (field == "redoIndex") return std::to_string(redoIndex);
  if (field == "historyCount") return std::to_string(undoPixels ? undoPixels->count() : 0);
  if (field == "historyBytes") return std::to_string(undoPixels ? undoPixels->memoryBytes() : 0);
  if (field == "undoInteractable") return b(undoButton && undoButton->interactable);
  if (field == "redoInteractable") return b(redoButton && redoButton->interactable);
  if (field == "wentOutside") return b(wentOutside);
  if (field == "clickOnUI") return b(clickOnUI);
  if (field == "textureUploads") return std::to_string(tex ? tex->uploadCount() : 0);
  if (field == "ID") return ID;
  if (field == "maskTexIndex") return std::to_string(maskTexIndex);
  if (auto stamp = StampField(*this, field)) return std::to_string(*stamp);
  if (field == "pixelUV" || field == "pixelUVOld") {
    const Vec2 v = field == "pixelUV" ? pixelUV : pixelUVOld;
    std::ostringstream s;
    s << v.x << " " << v.y;
    return s.str();
  }
  return std::nullopt;
}
