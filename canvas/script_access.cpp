// The canvas's operations and fields by name, for the headless driver's `call`, `set`, `get`.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "canvas/coloring_book_manager.h"
#include "platform/args.h"
#include "platform/log.h"

using namespace platform;

namespace {

using Op = std::function<void(ColoringBookManager&, const Args&)>;

// Takes two consecutive arguments, i for x and i + 1 for y, so a caller steps by 2 per point and
// checks the argument count first.
Vec2 PointArg(const Args& a, size_t i) { return {FloatArg(a, i), FloatArg(a, i + 1)}; }

// An operation without arguments.
Op Plain(void (ColoringBookManager::*fn)()) {
  // The closure holds the member pointer by value and gets the canvas as a parameter, so it can
  // sit in a static table long after this call has returned.
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 0);
    (c.*fn)();
  };
}

// A stamp at an integer pixel, or a line between two points; the texture is marked for the
// frame's upload as the stroke input would.
Op Stamp(void (ColoringBookManager::*fn)(int, int)) {
  // Both coordinates are converted before the handler runs, so an exception from either conversion
  // leaves the picture and the upload mark as they were. Once the handler returns, the mark is set
  // whether or not a pixel changed.
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 2);
    (c.*fn)(IntArg(a, 0), IntArg(a, 1));
    c.textureNeedsUpdate = true;
  };
}

// Four numbers make two points in the order x y x y: the arguments 10 20 30 40 run the handler
// with (10, 20) and (30, 40).
Op Line(void (ColoringBookManager::*fn)(Vec2, Vec2)) {
  return [fn](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 4);
    (c.*fn)(PointArg(a, 0), PointArg(a, 2));
    c.textureNeedsUpdate = true;
  };
}

// The handlers index the scene's lists unchecked (the scene binds valid indices); a script
// can name any number, so its calls are checked here first.
void CheckIndex(int64_t index, size_t size, const char* list) {
  // The sign is tested before the cast, because -1 as a size_t would be a huge positive number. A
  // list of 3 accepts 0 to 2 and throws for 3; an empty list rejects every index, 0 included.
  if (index < 0 || static_cast<size_t>(index) >= size)
    throw ArgError{"index " + std::to_string(index) + " is outside " + list + " (" + std::to_string(size) +
                   " entries)"};
}

// Tests the stored selection, not an argument, against the list as it is at the moment of the
// call. With no colours loaded even selection 0 throws.
void CheckColor(const ColoringBookManager& c) {
  CheckIndex(c.selectedColorNumber, c.paintColors.size(), "paintColors (selectedColorNumber)");
}

// The sticker and its button are looked up by the same number, so the shorter list sets the limit:
// with 5 stickers and 4 buttons, index 4 is refused and the message speaks of 4 entries.
void CheckSticker(const ColoringBookManager& c, int num) {
  CheckIndex(num, std::min(c.stickers.size(), c.buttonStickers.size()), "stickers");
}

// The index has to exist both as a size and as a button. In sticker mode the current sticker is
// tested as well, since SetField stores any number in selectedSticker without looking at the list.
void CheckBrushSize(const ColoringBookManager& c, int num) {
  CheckIndex(num, std::min(c.brushesSize.size(), c.buttonBrushesSize.size()), "brushesSize");
  if (c.drawMode == DrawMode::Sticker) CheckSticker(c, c.selectedSticker);  // the stamp is rebuilt
}

// A handler without arguments after a check of the configuration it reads.
Op Checked(void (ColoringBookManager::*fn)(), void (*check)(const ColoringBookManager&)) {
  // The check is a plain function pointer, so a lambda passed for it cannot capture anything; what
  // it needs it reads from the canvas it is given at call time, not from the state when the table
  // was built.
  return [fn, check](ColoringBookManager& c, const Args& a) {
    ExpectArgs(a, 0);
    // Must come before the handler: a failed check throws while the canvas is still unchanged.
    check(c);
    (c.*fn)();
  };
}

uint8_t ByteArg(const Args& a, size_t i) {
  // The range is tested on the int, before narrowing; a bare cast would turn 256 into 0 and -1
  // into 255.
  const int v = IntArg(a, i);
  if (v < 0 || v > 255) throw ArgError{"not a byte (0..255): '" + a[i] + "'"};
  return static_cast<uint8_t>(v);
}

// The table is built once, on the first call, and serves every canvas because each entry receives
// the canvas as a parameter. The transparent std::less<> lets Invoke search with a string_view
// without making a std::string.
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
      {"LoadSetting", Plain(&C::LoadSetting)},
      {"OnChangeBrushSizeMenuButtonClicked", Plain(&C::OnChangeBrushSizeMenuButtonClicked)},
      {"OnMagicButtonClicked", Plain(&C::OnMagicButtonClicked)},
      {"OnMusicControllerButtonClicked", Plain(&C::OnMusicControllerButtonClicked)},
      {"OnScreenshotButtonClicked", Plain(&C::OnScreenshotButtonClicked)},
      {"OnPencilButtonClicked", Checked(&C::OnPencilButtonClicked,
                                        [](const C& c) {
                                          CheckColor(c);
                                          // Index 3 requires at least four entries in both brush
                                          // lists, and in sticker mode a valid selected sticker
                                          // too.
                                          CheckBrushSize(c, 3);
                                        })},
      {"OnPencilButtonClicked2", Checked(&C::OnPencilButtonClicked2, CheckColor)},
      {"OnMarkerButtonClicked", Checked(&C::OnMarkerButtonClicked, CheckColor)},
      {"OnSprayButtonClicked", Checked(&C::OnSprayButtonClicked, CheckColor)},
      {"OnEraserButtonClicked",
       Checked(&C::OnEraserButtonClicked,
               [](const C& c) { CheckIndex(2, c.paintColors.size(), "paintColors"); })},
      {"OnChangeColorButtonClicked",
       [](C& c, const Args& a) {
         ExpectArgs(a, 1);
         CheckIndex(IntArg(a, 0), c.paintColors.size(), "paintColors");
         c.OnChangeColorButtonClicked(IntArg(a, 0));
       }},
      {"OnChangeBrushSizeButtonClicked",
       [](C& c, const Args& a) {
         ExpectArgs(a, 1);
         CheckBrushSize(c, IntArg(a, 0));
         c.OnChangeBrushSizeButtonClicked(IntArg(a, 0));
       }},
      {"SetPaintBucketMode",
       [](C& c, const Args& a) {
         ExpectArgs(a, 1);
         c.SetPaintBucketMode(BoolArg(a, 0));
       }},
      {"OnChangeThemeButtonClicked",
       [](C& c, const Args& a) {
         ExpectArgs(a, 1);
         c.OnChangeThemeButtonClicked(BoolArg(a, 0));
       }},
      // The sticker and pattern handlers come in two forms, told apart by the argument count:
      // the tool (no argument) and an entry of the list (its index).
      {"OnStickerButtonClicked",
       [](C& c, const Args& a) {
         // Zero or one argument passes. With two or more, the expected count of 1 cannot match, so
         // this call serves to report the error.
         if (a.size() > 1) ExpectArgs(a, 1);
         // Without an argument the number to check is the current selection, which a script may
         // have set to anything through SetField.
         const int num = a.empty() ? c.selectedSticker : IntArg(a, 0);
         CheckSticker(c, num);
         if (a.empty())
           c.OnStickerButtonClicked();
         else
           c.OnStickerButtonClicked(num);
       }},
      {"OnPatternButtonClicked",
       [](C& c, const Args& a) {
         if (a.size() > 1) ExpectArgs(a, 1);
         // The same two forms as for stickers, but the limit here is the pattern list alone.
         const int num = a.empty() ? c.selectedPattern : IntArg(a, 0);
         CheckIndex(num, c.customPatterns.size(), "customPatterns");
         if (a.empty())
           c.OnPatternButtonClicked();
         else
           c.OnPatternButtonClicked(num);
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
         // The two are converted in order, so for the arguments 300 and 400 the error names 300.
         const uint8_t x = ByteArg(a, 0), y = ByteArg(a, 1);
         // std::to_string promotes the bytes to int, so 65 is logged as the number 65 and not as a
         // letter.
         Log::Info("CompareThreshold " + std::to_string(x) + " " + std::to_string(y) + ": " +
                   (c.CompareThreshold(x, y) ? "true" : "false"));
       }},
  };
  return ops;
}

// Channels are separated by spaces here, whereas the paintColors list in GetField joins them with
// commas and keeps the space for separating entries.
std::string ColorText(Rgba c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
         std::to_string(c.a);
}

// The integer stamp fields and the sticker and pattern selections, by name.
std::optional<int32_t> StampField(const ColoringBookManager& c, std::string_view field) {
  // The table points into the canvas passed in, so it is rebuilt on each call and must not become
  // static. Only int32_t members fit its pointer type.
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
  // An empty optional means the name is unknown, which keeps it apart from a field whose value is
  // 0.
  return std::nullopt;
}

}  // namespace

// False means that no operation has this exact name and nothing ran. Bad arguments are not
// reported that way: an ArgError thrown by an entry passes through to the caller.
bool ColoringBookManager::Invoke(std::string_view operation, const Args& args) {
  const auto& ops = Operations();
  auto it = ops.find(operation);
  if (it == ops.end()) return false;
  it->second(*this, args);
  return true;
}

// Answers false for an unknown name and throws for a bad value. It only stores: after a change of
// brushSize, selectedSticker or selectedPattern the old sticker stamp or pattern tile stays until
// BuildStickerStamp or BuildPatternTile runs, while the spray stamp is rebuilt at every dab.
bool ColoringBookManager::SetField(std::string_view field, const Args& a) {
  if (field == "brushSize") {
    ExpectArgs(a, 1);
    // No range is imposed here; the stamp builders handle extremes. Size 10 gives a 50 x 50
    // sticker and a 20 x 20 spray stamp, 0 or less gives empty stamps, and 900 gives an empty
    // sticker stamp (4500 is past the cap of 4096) but still a spray stamp of side 1800.
    brushSize = IntArg(a, 0);
  } else if (field == "paintColor") {
    ExpectArgs(a, 4);
    // All four bytes are converted before the assignment, so 255 0 300 255 throws and leaves the
    // old colour whole.
    paintColor = Rgba{ByteArg(a, 0), ByteArg(a, 1), ByteArg(a, 2), ByteArg(a, 3)};
  } else if (field == "magicColor") {
    ExpectArgs(a, 4);
    magicColor = Rgba{ByteArg(a, 0), ByteArg(a, 1), ByteArg(a, 2), ByteArg(a, 3)};
  } else if (field == "drawMode") {
    ExpectArgs(a, 1);
    // A name is tried first and a number second, so either form selects a mode.
    auto mode = DrawModeFromName(a[0]);
    if (!mode) {
      auto n = ParseInt(a[0]);
      // The test for a missing number comes first, as *n may be read only when parsing succeeded.
      // The upper bound is a literal: an enumerator above 5 can be reached by number only once it
      // is raised.
      if (!n || *n < 0 || *n > 5) throw ArgError{"unknown draw mode '" + a[0] + "'"};
      mode = static_cast<DrawMode>(*n);
    }
    drawMode = *mode;
  } else if (field == "paintBucketMode") {
    ExpectArgs(a, 1);
    paintBucketMode = BoolArg(a, 0);
  } else if (field == "selectedColorNumber") {
    ExpectArgs(a, 1);
    // Checked before storing, so a refused index keeps the previous selection.
    CheckIndex(IntArg(a, 0), paintColors.size(), "paintColors");
    selectedColorNumber = IntArg(a, 0);
  } else if (field == "selectedSticker") {
    ExpectArgs(a, 1);
    // Stored as given, even -1. A bad number shows up later: CheckSticker throws for it, and
    // BuildStickerStamp logs it and leaves an empty stamp.
    selectedSticker = IntArg(a, 0);
  } else if (field == "selectedPattern") {
    ExpectArgs(a, 1);
    selectedPattern = IntArg(a, 0);
  } else {
    return false;
  }
  return true;
}

// Every value is answered as text, with booleans as 1 or 0. An empty optional means an unknown
// name; an empty string is a real answer, for example paintColors when the list has no entries.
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
  // Before a history exists, both its count and its bytes read as 0.
  if (field == "historyCount") return std::to_string(undoPixels ? undoPixels->count() : 0);
  // Shared tiles count once, so appending an unchanged picture adds only the new entry's
  // bookkeeping to this number.
  if (field == "historyBytes") return std::to_string(undoPixels ? undoPixels->memoryBytes() : 0);
  // A button that is not bound reads as 0, the same as one that is bound but disabled.
  if (field == "undoInteractable") return b(undoButton && undoButton->interactable);
  if (field == "redoInteractable") return b(redoButton && redoButton->interactable);
  if (field == "wentOutside") return b(wentOutside);
  if (field == "clickOnUI") return b(clickOnUI);
  if (field == "textureUploads") return std::to_string(tex ? tex->uploadCount() : 0);
  if (field == "selectedColorNumber") return std::to_string(selectedColorNumber);
  if (field == "paintColors") {
    std::ostringstream s;
    for (size_t i = 0; i < paintColors.size(); ++i) {
      const Rgba p = paintColors[i];
      // The casts to int make the stream print numbers; a uint8_t would be written as a character.
      // Red and blue, both opaque, read as 255,0,0,255 0,0,255,255.
      s << (i ? " " : "") << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
    }
    return s.str();
  }
  if (field == "brushesSize") {
    std::ostringstream s;
    for (size_t i = 0; i < brushesSize.size(); ++i) s << (i ? " " : "") << brushesSize[i];
    return s.str();
  }
  if (field == "themes") return std::to_string(themes.size());
  // The length of this list alone. CheckSticker also limits by the button list, so the highest
  // index a call accepts can be lower than this count suggests.
  if (field == "stickers") return std::to_string(stickers.size());
  if (field == "customPatterns") return std::to_string(customPatterns.size());
  if (field == "ID") return ID;
  if (field == "maskTexIndex") return std::to_string(maskTexIndex);
  // The condition tests whether the optional holds a value, not the value itself, so a stamp width
  // of 0 is still answered as 0.
  if (auto stamp = StampField(*this, field)) return std::to_string(*stamp);
  if (field == "pixelUV" || field == "pixelUVOld") {
    // Only the two names tested above reach this line, so anything other than pixelUV is
    // pixelUVOld. The stream's default format keeps six significant digits: 1023.4567 reads as
    // 1023.46.
    const Vec2 v = field == "pixelUV" ? pixelUV : pixelUVOld;
    std::ostringstream s;
    s << v.x << " " << v.y;
    return s.str();
  }
  return std::nullopt;
}
