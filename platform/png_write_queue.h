// PNG files written on one background thread, so that a frame never waits for zlib: a
// 1920 x 1080 screen takes about 100 ms to encode even at compression level 1.
//
//   // main thread, with pixels it no longer needs:
//   auto job = PngWriteQueue::Shared().Submit(path, PngPixels{std::move(rgb), w, h, false, true});
//   co_await WaitForRequest{job};   // resumes on the main thread once the file is done
//   if (job->state() == PngWriteJob::State::Written) ...
//
// One file is encoded at a time. A job submitted for a path that another job still waits to
// write replaces the waiting one (state Replaced): the file would be overwritten at once
// anyway, so a burst of captures costs at most two encodes. The file's folder is created
// when missing (the platform may clear a cache folder at any time). A failed write is
// logged and leaves the file that was there before (WritePng renames into place).
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/task.h"

namespace platform {

// The pixels of one file, owned by the job once submitted.
struct PngPixels {
  std::vector<uint8_t> bytes;  // RGB or RGBA, rows without gaps
  int width = 0, height = 0;
  bool rgba = false;
  bool topRowFirst = false;  // as a screen hands them back; otherwise bottom row first
};

class PngWriteJob : public Pending {
 public:
  enum class State { Waiting, Encoding, Written, Failed, Replaced };

  PngWriteJob(std::string path, PngPixels pixels, int level);

  State state() const { return state_.load(std::memory_order_acquire); }
  bool IsDone() const override;  // Written, Failed or Replaced
  const std::string& path() const { return path_; }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t byteSize() const { return byteSize_; }
  // Seconds the worker spent encoding and writing; read it once IsDone().
  double seconds() const { return seconds_; }

 private:
  friend class PngWriteQueue;
  const std::string path_;
  PngPixels pixels_;  // after Submit only the worker touches it; freed once written
  const int width_, height_;
  const size_t byteSize_;
  const int level_;
  double seconds_ = 0;  // written by the worker before the state that publishes it
  std::atomic<State> state_{State::Waiting};
};

const char* StateName(PngWriteJob::State state);  // "waiting", "encoding", "written", ...

class PngWriteQueue {
 public:
  // The process's queue; Engine::Shutdown shuts it down.
  static PngWriteQueue& Shared();

  PngWriteQueue() = default;
  ~PngWriteQueue();  // Shutdown()
  PngWriteQueue(const PngWriteQueue&) = delete;
  PngWriteQueue& operator=(const PngWriteQueue&) = delete;

  // Starts the worker on first use. Pixels that do not fill width x height answer a job
  // that already Failed (logged).
  std::shared_ptr<const PngWriteJob> Submit(std::string path, PngPixels pixels, int compressionLevel = 1);
  // Blocks until no job waits or encodes.
  void WaitIdle();
  bool idle();
  // Writes every job submitted so far, then joins the worker. A later Submit starts it again.
  void Shutdown();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;  // work arrived, or stop_
  std::condition_variable done_;  // the queue went idle
  std::deque<std::shared_ptr<PngWriteJob>> waiting_;
  bool encoding_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace platform
