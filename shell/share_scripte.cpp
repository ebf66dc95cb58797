#include "shell/share_scripte.h"

#include <vector>

#include "platform/args.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/texture.h"

using namespace platform;

void ShareScripte::ShareFunction() { StartCoroutine(TakeScreenshotAndShare()); }

std::string ShareScripte::CapturePath() { return Files::TemporaryCachePath() + "/" + kFileName; }

TexturePtr ShareScripte::ReadScreen() {
  const int w = Screen::width(), h = Screen::height();
  if (w <= 0 || h <= 0) return nullptr;
  auto shot = std::make_shared<Texture>(w, h, TextureFormat::RGB8);
  if (!Graphics::ReadPixels(*shot, 0, 0, w, h)) return nullptr;
  shot->name = kFileName;
  shot->filterMode = FilterMode::Bilinear;  // a preview shows it scaled down
  shot->Apply();
  return shot;
}

Task ShareScripte::TakeScreenshotAndShare() {
  co_await WaitForEndOfFrame{};
  TexturePtr shot = ReadScreen();
  if (!shot) co_return;  // ReadPixels logged why
  ++captures_;
  // The writer gets its own copy: the texture stays with the main thread (a preview draws it).
  PageBuffer rgb(shot->rawData(), shot->byteSize());  // page aligned: the fast memcpy path
  auto job =
      PngWriteQueue::Shared().Submit(CapturePath(), std::move(rgb), shot->width(), shot->height(), false);
  last_ = job;
  if (captured) captured(Sprite::Whole(shot));
  shot.reset();  // the capture texture lives on only if someone kept the picture
  co_await WaitForRequest{job};
  if (job->state() == PngWriteJob::State::Replaced) co_return;
  const bool ok = job->state() == PngWriteJob::State::Written;
  if (ok) Log::Info("Screen captured to " + job->path());  // a failure was logged by the writer
  if (written) written(ok);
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
