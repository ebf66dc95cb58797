#include "brushes/region_fill.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "brushes/span_scan.h"

namespace brushes {
namespace {

// Why the span fill takes exactly the queue fill's pixels: the queue fill takes the
// 4-connected set of matching pixels around the start (plus the start when a neighbour
// matches), and which pixels match depends only on their own colours. Every span taken
// here is a maximal run of matching pixels of its row, so a run of matching pixels seen in
// a neighbouring row is either taken whole or not at all, and testing its first pixel's lock
// byte tells which. Pixels already painted may read differently in those scans, but a
// painted pixel is never beside an untaken matching pixel in the same row, so the runs
// found among untaken pixels, and their ends, stay the same.

uint32_t Word(const uint8_t bytes[4]) {
  uint32_t w;
  std::memcpy(&w, bytes, 4);
  return w;
}

// Writes the same four bytes over pixels x0..x1 of a row. Where wchar_t has four bytes,
// wmemset does it: on rows that are not in the cache the C library's version measured
// several times faster here than a vector loop (bench/fill_bench.cpp).
void FillWords(uint8_t* rowStart, int x0, int x1, uint32_t word) {
  uint8_t* p = rowStart + size_t(x0) * 4;
  const size_t n = size_t(x1 - x0 + 1);
  if constexpr (sizeof(wchar_t) == 4) {
    wchar_t w;
    std::memcpy(&w, &word, 4);
    if (n >= 16 && reinterpret_cast<uintptr_t>(p) % alignof(wchar_t) == 0) {
      std::wmemset(reinterpret_cast<wchar_t*>(p), w, n);
      return;
    }
  }
  for (size_t i = 0; i < n; ++i) std::memcpy(p + i * 4, &word, 4);
}

size_t RowOffset(const FillView& v, int y) { return size_t(y) * size_t(v.width) * 4; }

// The lock is cleared row by row as the fill takes its first span in each row (Grower::Reach),
// while that row is in the cache anyway and only where the span does not overwrite it,
// instead of in a pass of its own; rows of the last region that the new one does not reach
// are cleared at the end (EndFill).
void ClearRow(const FillView& v, FillScratch& s, int y) {
  if (s.rowMin[y] > s.rowMax[y]) return;
  std::memset(v.lock + RowOffset(v, y) + size_t(s.rowMin[y]) * 4, 0,
              size_t(s.rowMax[y] - s.rowMin[y] + 1) * 4);
  s.rowMin[y] = INT32_MAX;
  s.rowMax[y] = -1;
}

// Starts a fill: the rows the last one marked are remembered, the new record is empty. When
// the record is about another buffer, this one is zeroed whole first.
void BeginFill(const FillView& v, FillScratch& s, int32_t& lastYMin, int32_t& lastYMax) {
  const size_t bytes = size_t(v.width) * size_t(v.height) * 4;
  if (s.lock != v.lock || s.lockBytes != bytes || s.rowMin.size() != size_t(v.height)) {
    std::memset(v.lock, 0, bytes);
    s.rowMin.assign(size_t(v.height), INT32_MAX);
    s.rowMax.assign(size_t(v.height), -1);
    s.rowFill.assign(size_t(v.height), 0);
    s.fillNumber = 0;
    s.yMin = v.height;
    s.yMax = -1;
    s.lock = v.lock;
    s.lockBytes = bytes;
  }
  if (++s.fillNumber == 0) {  // wrapped: no row may look cleared by this fill
    std::fill(s.rowFill.begin(), s.rowFill.end(), 0u);
    s.fillNumber = 1;
  }
  lastYMin = s.yMin;
  lastYMax = s.yMax;
  s.yMin = v.height;
  s.yMax = -1;
}

void EndFill(const FillView& v, FillScratch& s, int32_t lastYMin, int32_t lastYMax) {
  for (int y = lastYMin; y <= lastYMax; ++y)
    if (s.rowFill[y] != s.fillNumber) ClearRow(v, s, y);
}

template <bool kTwo>
class Grower {
 public:
  Grower(const FillView& v, const scan::Refs& refs, FillScratch& s, SpanAction& act)
      : v_(v), refs_(refs), s_(s), act_(act) {
    const uint8_t mark[4] = {1, 0, 0, 0};
    markWord_ = Word(mark);
  }

  int64_t Run(int x, int y) {
    if (!AnyNeighbourMatches(x, y)) return 0;  // the start stays out, the lock stays empty
    const uint8_t* row = Row(y);
    const int l = scan::Left<kTwo, false>(row, x, 0, refs_) + 1;
    const int r = scan::Right<kTwo, false>(row, x, v_.width, refs_) - 1;
    s_.pending.clear();
    Take(y, l, r);
    s_.pending.push_back({y, l, r, 1});
    s_.pending.push_back({y, l, r, -1});
    while (!s_.pending.empty()) {
      const FillScratch::Pending e = s_.pending.back();
      s_.pending.pop_back();
      LookBeside(e);
    }
    return count_;
  }

 private:
  const uint8_t* Row(int y) const { return v_.reference + RowOffset(v_, y); }
  // A row still holds the last fill's marks until this fill takes its first span there;
  // until then nothing in it counts as taken.
  bool Reached(int y) const { return s_.rowFill[y] == s_.fillNumber; }
  bool Taken(int x, int y) const { return Reached(y) && v_.lock[RowOffset(v_, y) + size_t(x) * 4] != 0; }
  // The first span of a row: the last fill's marks go, except where the span writes anyway.
  void Reach(int y, int x0, int x1) {
    s_.rowFill[y] = s_.fillNumber;
    int32_t& lo = s_.rowMin[y];
    int32_t& hi = s_.rowMax[y];
    if (lo > hi) return;
    uint8_t* row = v_.lock + RowOffset(v_, y);
    if (lo < x0) std::memset(row + size_t(lo) * 4, 0, size_t(std::min(hi, x0 - 1) - lo + 1) * 4);
    if (hi > x1)
      std::memset(row + size_t(std::max(lo, x1 + 1)) * 4, 0, size_t(hi - std::max(lo, x1 + 1) + 1) * 4);
    lo = INT32_MAX;
    hi = -1;
  }
  bool MatchesAt(int x, int y) const { return scan::Matches<kTwo>(Row(y) + size_t(x) * 4, refs_); }

  bool AnyNeighbourMatches(int x, int y) const {
    return (y - 1 >= 0 && MatchesAt(x, y - 1)) || (x + 1 < v_.width && MatchesAt(x + 1, y)) ||
           (x - 1 >= 0 && MatchesAt(x - 1, y)) || (y + 1 < v_.height && MatchesAt(x, y + 1));
  }

  void Take(int y, int x0, int x1) {
    if (!Reached(y)) Reach(y, x0, x1);
    FillWords(v_.lock + RowOffset(v_, y), x0, x1, markWord_);
    s_.rowMin[y] = std::min(s_.rowMin[y], x0);
    s_.rowMax[y] = std::max(s_.rowMax[y], x1);
    s_.yMin = std::min(s_.yMin, y);
    s_.yMax = std::max(s_.yMax, y);
    count_ += x1 - x0 + 1;
    act_(y, x0, x1);
  }

  // Takes every untaken run of matching pixels of row e.y + e.dy that touches e.x0..e.x1,
  // each widened to its whole run, and queues the rows beside the new spans. Back toward
  // row e.y only the parts outside e.x0..e.x1 need a look: inside, that row is taken.
  void LookBeside(const FillScratch::Pending& e) {
    const int y = e.y + e.dy;
    if (y < 0 || y >= v_.height) return;
    const uint8_t* row = Row(y);
    const int end = e.x1 + 1;
    for (int a = scan::Right<kTwo, true>(row, e.x0, end, refs_); a < end;
         a = scan::Right<kTwo, true>(row, a, end, refs_)) {
      const int b = scan::Right<kTwo, false>(row, a + 1, end, refs_) - 1;
      if (!Taken(a, y)) {
        const int l = a == e.x0 ? scan::Left<kTwo, false>(row, a - 1, 0, refs_) + 1 : a;
        const int r = b == e.x1 ? scan::Right<kTwo, false>(row, b + 1, v_.width, refs_) - 1 : b;
        Take(y, l, r);
        s_.pending.push_back({y, l, r, e.dy});
        if (l < e.x0) s_.pending.push_back({y, l, e.x0 - 1, -e.dy});
        if (r > e.x1) s_.pending.push_back({y, e.x1 + 1, r, -e.dy});
      }
      a = b + 2;  // b + 1 does not match
      if (a >= end) break;
    }
  }

  const FillView& v_;
  const scan::Refs refs_;
  FillScratch& s_;
  SpanAction& act_;
  uint32_t markWord_;
  int64_t count_ = 0;
};

bool Usable(const FillView& v) { return v.reference && v.lock && v.width > 0 && v.height > 0; }

Rgba ColourAt(const FillView& v, int x, int y) {
  const uint8_t* p = v.reference + RowOffset(v, y) + size_t(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

int64_t FillRegion(const FillView& view, int x, int y, const Rgba* alsoNear, FillScratch& scratch,
                   SpanAction onSpan) {
  if (!Usable(view)) return 0;
  x = std::clamp(x, 0, view.width - 1);
  y = std::clamp(y, 0, view.height - 1);
  const Rgba start = ColourAt(view, x, y);
  int32_t lastYMin, lastYMax;
  BeginFill(view, scratch, lastYMin, lastYMax);
  const int64_t count = alsoNear ? Grower<true>(view, {start, *alsoNear}, scratch, onSpan).Run(x, y)
                                 : Grower<false>(view, {start, start}, scratch, onSpan).Run(x, y);
  EndFill(view, scratch, lastYMin, lastYMax);
  return count;
}

int64_t BucketFill(const FillView& view, uint8_t* paint, int x, int y, Rgba color, FillScratch& scratch) {
  if (!Usable(view) || !paint) return 0;
  x = std::clamp(x, 0, view.width - 1);
  y = std::clamp(y, 0, view.height - 1);
  if (ColourAt(view, x, y) == color) return 0;  // nothing changes, the old lock stays
  const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
  const uint32_t word = Word(bytes);
  const size_t stride = size_t(view.width) * 4;
  auto paintSpan = [&](int row, int x0, int x1) { FillWords(paint + size_t(row) * stride, x0, x1, word); };
  return FillRegion(view, x, y, nullptr, scratch, SpanAction(paintSpan));
}

}  // namespace brushes
