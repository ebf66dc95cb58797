/*
 * Reports the last kept picture, or lets pending PNG writes finish before stepping a frame. The
 * wait must come first, so that the frame runs with the queue already drained.
 */
#include "app/script_capture.h"

#include "platform/args.h"
#include "platform/engine.h"
#include "platform/png_write_queue.h"
#include "shell/keep_artwork.h"

using namespace platform;

namespace app {

std::optional<bool> ExecuteCaptureCommand(const std::vector<std::string>& w, std::ostream& out) {
  if (w[0] == "kept") {
    if (w.size() != 1) throw ArgError{"usage: kept"};
    out << (KeepArtwork::LastKept().empty() ? "none" : KeepArtwork::LastKept()) << "\n";
    return true;
  }
  if (w[0] != "wait-capture") return std::nullopt;
  if (w.size() != 1) throw ArgError{"usage: wait-capture"};
  PngWriteQueue::Shared().WaitIdle();
  return Engine::Step(1.0 / 60);
}

}  // namespace app
