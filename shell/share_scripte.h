// Screen capture: grabs the whole screen at the end of a frame and writes it as the PNG file
// "shared img.png" (RGB, no alpha) in the temporary cache folder, each capture replacing
// the previous file.
//
// Order within a frame: ShareFunction (from a button click or any callback) starts the task;
// the task reads the screen once the frame is drawn, so the capture holds the complete
// frame and nothing the click changes afterwards. The read-back happens on the main thread;
// encoding and writing the file run on the background PNG writer (platform/png_write_queue.h),
// so the frame of the capture pays only for copying the pixels. The task resumes on the
// main thread when the file is done.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/png_write_queue.h"
#include "platform/task.h"
#include "platform/ui.h"

class ShareScripte : public platform::Behaviour {
 public:
  static constexpr const char* kFileName = "shared img.png";

  // Who sees the captured picture: called on the main thread at the end of the capture's
  // frame with the screen as a sprite (before the file is written), e.g. a preview.
  std::function<void(platform::SpritePtr)> captured;
  // Called on the main thread once the latest capture's file is written (true) or could not
  // be (false). Not called for a capture that a later one followed before its file was done.
  std::function<void(bool)> written;

  void ShareFunction();  // starts TakeScreenshotAndShare
  platform::Task TakeScreenshotAndShare();

  // The capture file: the temporary cache folder joined with kFileName.
  static std::string CapturePath();

  // One read-back of the drawn frame: the pixels for the file, and (when asked for) the same
  // picture as a texture for a preview, uploaded when first drawn.
  struct Shot {
    platform::PngPixels rgb;  // RGB, top row first, as the screen hands it back
    platform::TexturePtr picture;
  };
  // Main thread, between Render and Present; nullopt (logged) with no screen to read.
  static std::optional<Shot> ReadScreen(bool withPicture = true);

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  int captures_ = 0;                                   // screens read by this component
  std::shared_ptr<const platform::PngWriteJob> last_;  // the file of the latest capture
};
