// Undo, redo, clearing, the stored picture and the canvas's scene navigation.
//
// History: undoPixels holds n >= 1 snapshots; redoIndex counts the undone ones at its end;
// the current entry is n - 1 - redoIndex. Invariant: 0 <= redoIndex <= n - 1.
// Stored picture: the whole of `pixels` as standard base64 text under the key ID.
#include <cstring>

#include "canvas/coloring_book_manager.h"
#include "platform/base64.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/scene.h"

using namespace platform;

void ColoringBookManager::HistoryStart() {
  undoPixels = std::make_unique<canvas::PictureHistory>(texWidth, texHeight);
  // LoadImage's work, decoded straight into `pixels` when the stored value has their size.
  size_t storedBytes = 0;
  const Preferences::Base64Read read = Preferences::ReadBase64(ID, [&](size_t bytes) -> uint8_t* {
    storedBytes = bytes;
    return bytes == PictureBytes() ? pixels.data() : nullptr;
  });
  if (read == Preferences::Base64Read::Done) {
    UploadNow();
  } else if (read != Preferences::Base64Read::Absent) {
    // A value of another size (its line art changed) or not base64 at all: open white and
    // leave the stored text alone until the player stores this picture again.
    if (read == Preferences::Base64Read::Invalid) std::memset(pixels.data(), 255, pixels.size());
    Log::Info("Stored picture '" + ID + "' cannot be used (" +
              (read == Preferences::Base64Read::Refused
                   ? std::to_string(storedBytes) + " bytes, expected " + std::to_string(PictureBytes())
                   : std::string("not base64")) +
              "); opening a white picture");
  }
  undoPixels->Append(pixels.data());
  RedoIndex(0);
}

void ColoringBookManager::RedoIndex(int32_t value) {
  redoIndex = value;
  const auto n = static_cast<int64_t>(undoPixels ? undoPixels->count() : 0);
  if (undoButton) undoButton->interactable = n - 1 - value > 0;
  if (redoButton) redoButton->interactable = n >= 1 && redoIndex > 0;
}

void ColoringBookManager::OnUndoButtonClicked() {
  if (!undoPixels) return;
  const auto n = static_cast<int64_t>(undoPixels->count());
  if (n - redoIndex - 1 < 1) return;
  undoPixels->CopyTo(static_cast<size_t>(n - redoIndex - 2), pixels.data());
  UploadNow();
  RedoIndex(redoIndex + 1);
}

void ColoringBookManager::OnRedoButtonClicked() {
  if (!undoPixels) return;
  const auto n = static_cast<int64_t>(undoPixels->count());
  if (n < 1 || redoIndex < 1) return;
  undoPixels->CopyTo(static_cast<size_t>(n - redoIndex), pixels.data());
  UploadNow();
  RedoIndex(redoIndex - 1);
}

void ColoringBookManager::OnClearButtonClicked() {
  std::memset(pixels.data(), 255, pixels.size());
  UploadNow();
  if (undoPixels && redoIndex >= 1) {
    undoPixels->RemoveLast(static_cast<size_t>(redoIndex));
    RedoIndex(0);
  }
}

void ColoringBookManager::SaveImage(const std::string& key) {
  Preferences::SetString(key, Base64Encode(pixels.data(), pixels.size()));
  Preferences::Save();
}

std::optional<PageBuffer> ColoringBookManager::LoadImage(const std::string& key) {
  // Read and decoded piece by piece into the one buffer returned (no copy of the 3 MB text).
  PageBuffer bytes;
  const auto read = Preferences::ReadBase64(key, [&](size_t size) {
    bytes = PageBuffer::Uninitialized(size);
    return bytes.data();
  });
  if (read != Preferences::Base64Read::Done) return std::nullopt;
  return bytes;
}

void ColoringBookManager::OnHomeButtonClicked() {
  SaveImage(ID);
  SceneManager::Get().LoadScene("MainScene");
}

void ColoringBookManager::OnApplicationQuit() { SaveImage(ID); }

void ColoringBookManager::GotoNextLevel() {
  SceneManager::Get().LoadScene(SceneManager::Get().activeIndex() + 1);
}

void ColoringBookManager::GotoPreviousLevel() {
  SceneManager::Get().LoadScene(SceneManager::Get().activeIndex() - 1);
}

void ColoringBookManager::QuitApplication() { Engine::Quit(); }
