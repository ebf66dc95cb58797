// Keeping the artwork: the painting with its line art, composed as the board shows it, at
// the picture's own size and without the interface, as a PNG file in the user's pictures
// folder ("Coloring Book" inside it), named after the picture and the time and never
// replacing a file. The screenshot ("shared img.png", ShareScripte) is not touched.
//
// Keep composes on the main thread (one copy of the picture) and hands the pixels to the
// background PNG writer (platform/png_write_queue.h); the task resumes on the main thread
// once the file is done.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/png_write_queue.h"
#include "platform/render.h"
#include "platform/task.h"
#include "platform/texture.h"

class KeepArtwork : public platform::Behaviour {
 public:
  static constexpr const char* kFolderName = "Coloring Book";

  // Set by the scene: the board, whose material holds the painting ("_MainTex") and the
  // line art ("_MaskTex", none for a blank sheet), and the picture's name for the file.
  platform::Renderer* board = nullptr;
  std::string pictureName = "picture";
  // Called on the main thread once a keep's file is written (true) or could not be (false).
  std::function<void(bool)> kept;

  void Keep();  // composes now, then writes in the background

  // The picture as the board draws it: line art blended over the painting in the material's
  // tint (platform/board_compose.h), RGBA, bottom row first, at the painting's size. Without
  // line art, the painting itself. nullopt without a painting.
  static std::optional<platform::PngPixels> Compose(const platform::TexturePtr& painting,
                                                    const platform::TexturePtr& lineArt, Rgba tint);
  // The folder kept pictures go to: PicturesFolder()/kFolderName.
  static std::string Folder();
  // The file name's stem: the picture's name (letters, digits, '-' and '_' only) and the
  // local time, e.g. "house 2026-12-25 08-30-05".
  static std::string FileStem(const std::string& pictureName);

  // The file last kept in this run of the program, or empty: what the driver's `kept` says.
  static const std::string& LastKept() { return lastKept_; }

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  platform::Task WriteKept(platform::PngPixels pixels);
  int keeping_ = 0;                     // files of this component still being written
  static inline std::string lastKept_;  // survives scene loads, like the capture file
};
