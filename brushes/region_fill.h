// The threshold region fill behind the bucket and the area lock.
//
// The region around a start pixel is the set of pixels reachable from it through edge
// neighbours (never diagonally, never from one row end to the next) whose every channel
// lies within 128 of the start colour (CompareThreshold) in the reference buffer. The lock
// variant of the canvas also lets a channel pass against a second colour. The start pixel
// itself belongs to the region only when at least one of its neighbours does: the reference
// queue fill leaves the start unmarked and takes it only when a neighbour reaches back.
//
// The reference fill grows the region with a first-in-first-out queue of pixels and a freshly
// zeroed lock buffer per call. This version grows it a row span at a time (the seed fill of
// Heckbert, "A Seed Fill Algorithm", Graphics Gems I, 1990) with the row scans of
// span_scan.h, and clears only what the previous fill marked. The pixels it takes, the
// bytes it writes and the lock it leaves are exactly those of the queue fill; the tests
// keep the queue fill as the oracle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace brushes {

// Two channel bytes match when the larger minus the smaller is less than 129.
inline bool CompareThreshold(uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) < 129; }

// What a fill works on: the reference colours (r, g, b, a per pixel, row-major, `width` x
// `height`, pixel (x, y) at byte (x + y * width) * 4) and the lock buffer of the same layout,
// whose first byte per pixel the fill sets to 1 for the region; its other bytes stay 0.
struct FillView {
  const uint8_t* reference = nullptr;
  int width = 0;
  int height = 0;
  uint8_t* lock = nullptr;
};

// Called once for each row span of the region, pixels x0..x1 (inclusive) of row y, as the
// fill takes it. A non-owning reference to a callable that outlives the call; a default
// one does nothing.
class SpanAction {
 public:
  SpanAction() = default;
  template <class F>
  explicit SpanAction(F& f)
      : context_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* c, int y, int x0, int x1) { (*static_cast<F*>(c))(y, x0, x1); }) {}
  void operator()(int y, int x0, int x1) const {
    if (call_) call_(context_, y, x0, x1);
  }

 private:
  void* context_ = nullptr;
  void (*call_)(void*, int, int, int) = nullptr;
};

// Working memory of the fills, owned by whoever owns the lock buffer (the canvas) and kept
// between calls: the stack of spans still to look beside, and the record of which columns
// of each row the last fill marked, so that the next fill clears only those instead of
// zeroing the whole buffer. The record describes one lock buffer; a fill on another buffer
// (or one of another size) zeroes that buffer whole first.
struct FillScratch {
  struct Pending {
    int32_t y, x0, x1, dy;  // look at row y + dy over x0..x1; row y there is in the region
  };
  std::vector<Pending> pending;
  std::vector<int32_t> rowMin, rowMax;  // marked columns of each row; min > max: none
  int32_t yMin = 0, yMax = -1;          // rows with marks
  std::vector<uint32_t> rowFill;        // the number of the last fill that took a span in each row
  uint32_t fillNumber = 0;
  const uint8_t* lock = nullptr;  // the buffer the record describes
  size_t lockBytes = 0;

  // Whoever writes the lock buffer by other means calls this: the next fill then zeroes the
  // buffer whole instead of trusting the record.
  void ForgetLock() { lock = nullptr; }
};

// Replaces the lock with the region around (x, y) and calls `onSpan` for each of its spans.
// `alsoNear`, when given, is the second colour a channel may match (the canvas lock). A
// start outside the picture is moved to the nearest pixel inside: the pointer mapping gives
// x = width or y = height for a touch on the very edge. Answers the number of pixels in the
// region. Does nothing on an empty view.
int64_t FillRegion(const FillView& view, int x, int y, const Rgba* alsoNear, FillScratch& scratch,
                   SpanAction onSpan = {});

// The bucket: when the reference colour at the start equals `color` in all four channels,
// returns at once and leaves the lock as it was; otherwise FillRegion, writing `color` into
// every region pixel of `paint` (same layout and size). `paint` may be the reference buffer
// itself: what the fill decides never depends on the colour of a pixel it has taken.
int64_t BucketFill(const FillView& view, uint8_t* paint, int x, int y, Rgba color, FillScratch& scratch);

}  // namespace brushes
