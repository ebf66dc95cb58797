/*
 * Takes pictures off the caller's hands and has a single worker thread encode them, oldest first.
 * Submit appends a job to waiting_, Work pops it and encodes it with mutex_ released, and the
 * outcome reaches the caller through the job's atomic state_. mutex_ guards waiting_ and
 * encoding_, which together tell idle and WaitIdle whether work remains.
 */
#include "platform/png_write_queue.h"

#include <chrono>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/texture.h"

namespace platform {

// The sizes are read from the member pixels_, since the parameter is already moved from; this
// relies on pixels_ being declared before them.
PngWriteJob::PngWriteJob(std::string path, PngPixels pixels, int level)
    : path_(std::move(path)),
      pixels_(std::move(pixels)),
      width_(pixels_.width),
      height_(pixels_.height),
      byteSize_(pixels_.bytes.size()),
      level_(level) {}

bool PngWriteJob::IsDone() const {
  const State s = state();
  return s == State::Written || s == State::Failed || s == State::Replaced;
}

const char* StateName(PngWriteJob::State state) {
  switch (state) {
    case PngWriteJob::State::Waiting:
      return "waiting";
    case PngWriteJob::State::Encoding:
      return "encoding";
    case PngWriteJob::State::Written:
      return "written";
    case PngWriteJob::State::Failed:
      return "failed";
    case PngWriteJob::State::Replaced:
      return "replaced";
  }
  return "unknown";
}

PngWriteQueue& PngWriteQueue::Shared() {
  static PngWriteQueue queue;
  return queue;
}

PngWriteQueue::~PngWriteQueue() { Shutdown(); }

std::shared_ptr<const PngWriteJob> PngWriteQueue::Submit(std::string path, PngPixels pixels,
                                                         int compressionLevel) {
  // A negative side counts as 0 and is refused below. Widening to size_t first keeps the product
  // out of int: 1920 x 1080 RGB needs 6220800 bytes.
  const size_t needed =
      static_cast<size_t>(std::max(pixels.width, 0)) * std::max(pixels.height, 0) * (pixels.rgba ? 4 : 3);
  auto job = std::make_shared<PngWriteJob>(std::move(path), std::move(pixels), compressionLevel);
  if (needed == 0 || job->byteSize_ != needed) {
    Log::Error("PngWriteQueue: no picture for " + job->path_);
    job->state_.store(PngWriteJob::State::Failed, std::memory_order_release);
    return job;
  }
  {
    std::lock_guard lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      // A job being encoded has already left waiting_, so it is never replaced: it finishes, and
      // the new job for its path is written after it.
      if ((*it)->path_ == job->path_) {
        (*it)->pixels_.bytes = {};
        (*it)->state_.store(PngWriteJob::State::Replaced, std::memory_order_release);
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
    waiting_.push_back(job);
    if (!worker_.joinable()) {
      stop_ = false;
      worker_ = std::thread([this] { Work(); });
    }
  }
  wake_.notify_one();
  return job;
}

void PngWriteQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and everything submitted is written
    std::shared_ptr<PngWriteJob> job = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before the lock is released, or idle() could see an empty queue while this job is still
    // being written.
    encoding_ = true;
    job->state_.store(PngWriteJob::State::Encoding, std::memory_order_release);
    lock.unlock();

    const auto start = std::chrono::steady_clock::now();
    const std::string folder = std::filesystem::path(job->path_).parent_path().string();
    // A bare file name such as "a.png" has no parent folder, so there is nothing to create.
    const bool ok = (folder.empty() || Files::MakeDirs(folder)) &&
                    WritePng(job->path_, job->pixels_.bytes.data(), job->width_, job->height_,
                             job->pixels_.rgba, job->level_, job->pixels_.topRowFirst);
    job->pixels_.bytes = {};
    job->seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    job->state_.store(ok ? PngWriteJob::State::Written : PngWriteJob::State::Failed,
                      std::memory_order_release);

    lock.lock();
    // The job's state was published earlier, so a job can be done while idle() still answers
    // false.
    encoding_ = false;
    if (waiting_.empty()) done_.notify_all();
  }
}

void PngWriteQueue::WaitIdle() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return waiting_.empty() && !encoding_; });
}

bool PngWriteQueue::idle() {
  std::lock_guard lock(mutex_);
  return waiting_.empty() && !encoding_;
}

void PngWriteQueue::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) return;
    stop_ = true;
  }
  wake_.notify_one();
  // Joined without the lock, because Work needs mutex_ to drain the queue and return.
  worker_.join();
  std::lock_guard lock(mutex_);
  worker_ = std::thread();
  stop_ = false;
}

}  // namespace platform
