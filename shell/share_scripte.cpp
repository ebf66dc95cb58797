#include "shell/share_scripte.h"

#include <cstring>
#include <vector>

#include "platform/args.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/texture.h"

using namespace platform;

void ShareScripte::ShareFunction() { StartCoroutine(TakeScreenshotAndShare()); }

std::string ShareScripte::CapturePath() { return Files::TemporaryCachePath() + "/" + kFileName; }

std::optional<ShareScripte::Shot> ShareScripte::ReadScreen(bool withPicture) {
  Device* device = CurrentDevice();
  Shot shot;
  shot.rgb.topRowFirst = true;
  if (!device || !device->ReadScreen(shot.rgb.bytes, shot.rgb.width, shot.rgb.height)) {
    Log::Error("ShareScripte: no screen to read");
    return std::nullopt;
  }
  if (!withPicture) return shot;
  // The screen's size is that of the frame read, even if the window changed size since.
  const int w = shot.rgb.width, h = shot.rgb.height;
  auto picture = std::make_shared<Texture>(w, h, TextureFormat::RGB8);
  const size_t row = static_cast<size_t>(w) * 3;
  for (int y = 0; y < h; ++y)  // textures keep the bottom row first
    std::memcpy(picture->rawData() + static_cast<size_t>(h - 1 - y) * row,
                shot.rgb.bytes.data() + static_cast<size_t>(y) * row, row);
  picture->name = kFileName;
  picture->filterMode = FilterMode::Bilinear;  // a preview shows it scaled down
  shot.picture = std::move(picture);
  return shot;
}

Task ShareScripte::TakeScreenshotAndShare() {
  co_await WaitForEndOfFrame{};
  std::optional<Shot> shot = ReadScreen(static_cast<bool>(captured));
  if (!shot) co_return;
  ++captures_;
  // The bytes read back go to the writer as they are; the frame pays for one copy, the
  // texture. Its upload waits for its first draw, the next frame, so that the two costs
  // fall in different frames.
  auto job = PngWriteQueue::Shared().Submit(CapturePath(), std::move(shot->rgb));
  last_ = job;
  if (captured) captured(Sprite::Whole(shot->picture));
  shot.reset();  // the capture texture lives on only if someone kept the picture
  co_await WaitForRequest{job};
  if (job->state() == PngWriteJob::State::Replaced) co_return;
  const bool ok = job->state() == PngWriteJob::State::Written;
  if (ok) Log::Info("Screen captured to " + job->path());  // a failure was logged by the writer
  // A newer capture reports for itself: its preview is what shows now.
  if (written && last_ == job) written(ok);
}

bool ShareScripte::Invoke(std::string_view operation, const Args& args) {
  if (operation != "ShareFunction") return false;
  ExpectArgs(args, 0);
  ShareFunction();
  return true;
}

std::optional<std::string> ShareScripte::GetField(std::string_view field) const {
  if (field == "captures") return std::to_string(captures_);
  if (field == "file") return last_ ? StateName(last_->state()) : "none";
  if (field == "path") return CapturePath();
  return std::nullopt;
}
