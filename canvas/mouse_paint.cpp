// Turning the primary pointer into painting, once per frame, in six stages:
//   A  interface and board test (pressed or held frames)
//   B  interface gate
//   C  press: area lock, first position, spray dab or sticker
//   D  release: the history snapshot
//   E  stamp of the current tool at the pointer (pressed or held frames)
//   F  stroke line from the previous position when the pointer moved more than brushSize
// "return" ends the frame's painting; later stages are skipped. Positions become pixels by
// truncation toward zero that saturates, so no pointer position can overflow the conversion.
#include <limits>

#include "brushes/round_brush.h"
#include "canvas/coloring_book_manager.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/time.h"

using namespace platform;

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::infinity();
constexpr int kBoardLayerMask = 1;  // the board's collider sits on layer 0
}  // namespace

bool ColoringBookManager::BoardRay() {
  Camera* camera = Camera::main();
  if (!camera) return false;
  auto result =
      Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), kUnlimited, kBoardLayerMask);
  if (!result) return false;
  hit = *result;
  return true;
}

Vec2 ColoringBookManager::HitToPixel() const {
  return {hit.textureCoord.x * static_cast<float>(texWidth),
          hit.textureCoord.y * static_cast<float>(texHeight)};
}

bool ColoringBookManager::MovePointerOnBoard() {
  if (!BoardRay()) {
    wentOutside = true;
    return false;
  }
  pixelUVOld = pixelUV;
  pixelUV = HitToPixel();
  if (wentOutside) {  // back on the board: a new segment, no line from the old position
    pixelUVOld = pixelUV;
    wentOutside = false;
  }
  return true;
}

bool ColoringBookManager::PressGuardOpen() const {
  return Time::frameCount() - openedFrame_ >= openGuardFrames &&
         Time::unscaledTime() - openedTime_ >= static_cast<double>(openGuardSeconds);
}

void ColoringBookManager::MousePaint() {
  const bool pressed = Input::GetMouseButtonDown(0);
  const bool held = Input::GetMouseButton(0);
  const bool released = Input::GetMouseButtonUp(0);
  const Vec2 pointer = Input::mousePosition();

  // The open guard: a press that began before the canvas opened (held across the load) or in
  // its first moments paints nothing and leaves no snapshot, for as long as it lasts.
  if (pressed) pressAccepted_ = PressGuardOpen();
  const bool accepted = pressAccepted_;
  if (released) pressAccepted_ = false;
  if ((pressed || held || released) && !accepted) return;

  // Stage A: is an interface element under the pointer, and is the board the thing hit?
  if (pressed || held) {
    std::vector<UiRaycastResult> results;
    if (m_Raycaster) m_Raycaster->Raycast(PointerEventData{pointer}, results);
    clickOnUI = !results.empty();

    Camera* camera = Camera::main();
    if (!camera) return;
    GameObject* candidate = nullptr;
    if (auto any = Physics::Raycast(camera->ScreenPointToRay(pointer))) {
      candidate = &any->collider->gameObject();
    } else {
      const Vec3 world = camera->ScreenToWorldPoint(pointer);
      if (auto* c2d = Physics2D::OverlapPoint({world.x, world.y})) candidate = &c2d->gameObject();
    }
    if (!candidate) return;
    if (candidate->name.find("PaintingBoard") == std::string::npos) return;
  }

  // Stage B: a pointer over the interface paints nothing; a release after such a frame
  // keeps the value of that frame and is ignored too.
  if (clickOnUI) return;

  // Stage C: press.
  if (pressed) {
    if (useLockArea) {
      if (!BoardRay()) return;
      const Vec2 p = HitToPixel();
      CreateAreaLockMask(brushes::TruncateToInt(p.x), brushes::TruncateToInt(p.y));
    }
    if (!MovePointerOnBoard()) return;
    if (drawMode == DrawMode::Spray) {
      lastPaintedSprayModePos = pointer;
      DrawSprayBrush(brushes::TruncateToInt(pixelUV.x), brushes::TruncateToInt(pixelUV.y));
    } else if (drawMode == DrawMode::Sticker) {
      DrawSticker(brushes::TruncateToInt(pixelUV.x), brushes::TruncateToInt(pixelUV.y));
    }
    textureNeedsUpdate = true;
  }

  // Stage D: release. A stroke released off the board leaves no snapshot of its own.
  if (released) {
    if (!BoardRay()) {
      wentOutside = true;
      return;
    }
    if (redoIndex >= 1) undoPixels->RemoveLast(static_cast<size_t>(redoIndex));
    undoPixels->Append(pixels.data());  // may drop the oldest entries past the budget
    RedoIndex(0);
  }

  // Stage E: the current tool at the pointer, also when it does not move.
  if (pressed || held) {
    if (!MovePointerOnBoard()) return;
    const int x = brushes::TruncateToInt(pixelUV.x);
    const int y = brushes::TruncateToInt(pixelUV.y);
    if (paintBucketMode && (drawMode == DrawMode::Pencil || drawMode == DrawMode::Pattern)) {
      if (drawMode == DrawMode::Pencil) {
        if (maskTex)
          FloodFillMaskOnlyWithThreshold(x, y);
        else
          FloodFillWithTreshold(x, y);
      } else {
        if (maskTex)
          FloodFillPatternMaskOnlyWithThreshold(x, y);
        else
          FloodFillPatternWithTreshold(x, y);
      }
    } else {
      switch (drawMode) {
        case DrawMode::Pencil:
          DrawCircle(x, y);
          break;
        case DrawMode::Marker:
          DrawAdditiveCircle(x, y);
          break;
        case DrawMode::Spray: {
          // Dabs are spaced two thirds of the spray's half width apart, on the screen.
          const float spacing = static_cast<float>(2 * sprayModeWidthHalf) / 3.0f;
          if (Distance(lastPaintedSprayModePos, pointer) >= spacing) {
            lastPaintedSprayModePos = pointer;
            DrawSprayBrush(x, y);
          }
          break;
        }
        case DrawMode::Sticker:
          break;
        case DrawMode::Pattern:
          DrawPatternCircle(x, y);
          break;
        case DrawMode::Magic:
          DrawMagicCircle(x, y);
          break;
      }
    }
    textureNeedsUpdate = true;
  }

  // Stage F: join fast movements by a stroke line.
  if (pressed) {
    if (!BoardRay()) return;
    pixelUVOld = pixelUV;
  }
  const float d = Distance(pixelUVOld, pixelUV);
  if (!(d > static_cast<float>(brushSize))) return;
  switch (drawMode) {
    case DrawMode::Pencil:
      if (!paintBucketMode) DrawLine(pixelUVOld, pixelUV);
      break;
    case DrawMode::Marker:
      DrawAdditiveLine(pixelUVOld, pixelUV);
      break;
    case DrawMode::Pattern:
      if (!paintBucketMode) DrawLineWithPattern(pixelUVOld, pixelUV);
      break;
    case DrawMode::Magic:
      DrawMagicLine(pixelUVOld, pixelUV);
      break;
    case DrawMode::Spray:
    case DrawMode::Sticker:
      break;
  }
  pixelUVOld = pixelUV;
  textureNeedsUpdate = true;
}
