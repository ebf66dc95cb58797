/*
 * Sets up the canvas and carries its pixels to the screen. Awake copies the chosen mask, then
 * InitializeEverything builds the quad, takes the picture size from the mask or the defaults, and
 * creates the texture and the buffers of that size. From then on painting changes the buffer
 * `pixels`, and LateUpdate uploads it to `tex` when textureNeedsUpdate is set. Target() lends the
 * brushes a view of the same buffers.
 */
#include "canvas/coloring_book_manager.h"

#include <cstring>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace platform;

namespace {
// Indexed by DrawMode's value, so the order must follow the enum; both functions below stop at 6,
// so a new mode needs that bound raised too.
constexpr const char* kModeNames[] = {"Pencil", "Marker", "Spray", "Sticker", "Pattern", "Magic"};
}  // namespace

std::optional<DrawMode> DrawModeFromName(std::string_view name) {
  for (int i = 0; i < 6; ++i)
    if (name == kModeNames[i]) return static_cast<DrawMode>(i);
  return std::nullopt;
}

const char* DrawModeName(DrawMode mode) {
  const int i = static_cast<int>(mode);
  return i >= 0 && i < 6 ? kModeNames[i] : "?";
}

Renderer* ColoringBookManager::BoardRenderer() const { return gameObject().GetComponent<Renderer>(); }

void ColoringBookManager::Awake() {
  openedFrame_ = Time::frameCount();
  openedTime_ = Time::unscaledTime();
  auto& scenes = SceneManager::Get();
  m_Raycaster = scenes.FindFirst<GraphicRaycaster>();
  m_EventSystem = scenes.FindFirst<EventSystem>();
  if (auto* r = BoardRenderer()) r->sortingOrder = -99;

  maskTex = nullptr;
  if (maskTexIndex >= 0) {
    // The list is expected to cover every index the picture list hands over; an index past
    // it opens a blank sheet rather than reading past the list.
    if (static_cast<size_t>(maskTexIndex) < maskTexList.size() && maskTexList[maskTexIndex]) {
      maskTex = DuplicateTexture(*maskTexList[maskTexIndex]);
    } else {
      Log::Info("Mask image " + std::to_string(maskTexIndex) + " is not in the list; opening a blank sheet");
    }
  }
  InitializeEverything();
}

// The upload comes last so that paint laid by MousePaint shows in the same frame.
void ColoringBookManager::LateUpdate() {
  ChangeMagicColor();
  MousePaint();
  UpdateTexture();
}

void ColoringBookManager::InitializeEverything() {
  CreateFullScreenQuad();

  Renderer* renderer = BoardRenderer();
  if (renderer && !renderer->material)
    renderer->material = std::make_shared<Material>(Shader::Unlit, "Board");
  if (maskTex) {
    if (!maskTexMaterial) maskTexMaterial = std::make_shared<Material>(Shader::Masked, "Masked board");
    if (renderer) renderer->material = maskTexMaterial;
    texWidth = maskTex->width();
    texHeight = maskTex->height();
    maskTexMaterial->SetTexture("_MaskTex", maskTex);
    useLockArea = true;
  } else {
    useLockArea = false;
    texWidth = kDefaultWidth;
    texHeight = kDefaultHeight;
  }

  MaterialPtr material = renderer ? renderer->material : nullptr;
  if (!material || !material->HasProperty("_MainTex"))
    Log::Error("Fatal error: Current shader doesn't have a property: '_MainTex'");

  tex = std::make_shared<Texture>(texWidth, texHeight, TextureFormat::RGBA8);
  tex->name = "Painting";
  if (material) material->SetTexture("_MainTex", tex);

  // Clearing uploads at once, so both `tex` and a buffer of the final size must exist by now.
  pixels = PageBuffer(PictureBytes());
  OnClearButtonClicked();  // white; the history does not exist yet

  tex->filterMode = FilterMode::Point;
  tex->wrapMode = WrapMode::Clamp;

  if (maskTex) ReadMaskImage();
  HistoryStart();
  // Target() passes a null lock while this buffer is empty, and PassesLock reads the lock
  // unchecked whenever useLockArea is on, so a masked picture needs it before the first stroke.
  if (useLockArea) lockMaskPixels = PageBuffer(PictureBytes());
}

void ColoringBookManager::CreateFullScreenQuad() {
  auto* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter) return;
  if (!filter->mesh) filter->mesh = std::make_shared<Mesh>();
  Mesh& mesh = *filter->mesh;
  mesh.Clear();
  GameObject& board = gameObject();
  for (size_t i = 0; i < 4 && i < board.childCount(); ++i)
    mesh.vertices.push_back(board.GetChild(i)->WorldPosition());
  if (mesh.vertices.size() < 4) {
    Log::Info("The painting board needs four corner markers");
    mesh.vertices.clear();
    return;
  }
  // Pairs with the vertices by index: the board's first four children must stand at the bottom
  // left, top left, top right and bottom right of the picture.
  mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  mesh.tangents.assign(4, Vec4{1, 0, 0, -1});
  mesh.RecalculateNormals();
  if (auto* collider = board.GetComponent<MeshCollider>()) collider->sharedMesh = filter->mesh;
}

void ColoringBookManager::ReadMaskImage() {
  maskPixels = PageBuffer(PictureBytes());
  if (maskTex->format() == TextureFormat::RGBA8 && maskTex->byteSize() == PictureBytes()) {
    // For 8-bit channels, c * 255 truncated is the stored byte itself: copy it.
    std::memcpy(maskPixels.data(), maskTex->rawData(), PictureBytes());
    return;
  }
  for (int y = 0; y < texHeight; ++y) {
    for (int x = 0; x < texWidth; ++x) {
      const Rgba c = maskTex->GetPixel32(x, y);
      // Rows are packed without padding: at width 1024, pixel (3, 2) starts at byte (3 + 2 * 1024)
      // * 4 = 8204.
      uint8_t* p = maskPixels.data() + (size_t(x) + size_t(y) * texWidth) * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
}

TexturePtr ColoringBookManager::DuplicateTexture(const Texture& source) {
  RenderTexture target(source.width(), source.height());
  RenderTexture* previous = Graphics::active();
  Graphics::Blit(source, target);
  // ReadPixels takes its pixels from the active target. `target` is a local, so the previous one
  // must be active again before this function returns, or the graphics state would keep a dangling
  // pointer.
  Graphics::SetActive(&target);
  auto copy = std::make_shared<Texture>(source.width(), source.height(), TextureFormat::RGBA8);
  copy->name = source.name;
  Graphics::ReadPixels(*copy, 0, 0, source.width(), source.height());
  copy->Apply();
  Graphics::SetActive(previous);
  return copy;
}

void ColoringBookManager::UpdateTexture() {
  if (!textureNeedsUpdate) return;
  // However many stamps a frame made, they share this one upload.
  textureNeedsUpdate = false;
  UploadNow();
}

void ColoringBookManager::UploadNow() {
  if (!tex) return;
  tex->LoadRawTextureData(pixels.data(), pixels.size());
  tex->Apply();
}

// The view holds raw pointers, so take a fresh one for each operation: replacing `pixels` or
// lockMaskPixels can leave an older view dangling.
brushes::PaintTarget ColoringBookManager::Target() {
  return brushes::PaintTarget{pixels.data(), texWidth, texHeight, useLockArea,
                              lockMaskPixels.empty() ? nullptr : lockMaskPixels.data()};
}
