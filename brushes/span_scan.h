// Row scans of the region fill: where along a row of RGBA pixels the threshold match
// starts or stops. A pixel matches when each channel lies within 128 of the same channel
// of the start colour `s` or, for the two-colour test of the canvas lock, of `p`.
//
// Two versions with the same answers: a plain one for any CPU, and one that tests four
// pixels per SSE2 instruction (every x86-64 CPU has SSE2; phones take the plain path).
// `Right` and `Left` pick the best one built; the tests compare the two on generated rows.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define BRUSHES_SPAN_SCAN_SSE2 1
#endif

namespace brushes::scan {

// The reference colours of one fill; p equals s for the one-colour test.
struct Refs {
  Rgba s, p;
};

inline bool Near(uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) < 129; }

template <bool kTwo>
inline bool Matches(const uint8_t* px, const Refs& r) {
  if constexpr (kTwo) {
    return (Near(px[0], r.s.r) || Near(px[0], r.p.r)) && (Near(px[1], r.s.g) || Near(px[1], r.p.g)) &&
           (Near(px[2], r.s.b) || Near(px[2], r.p.b)) && (Near(px[3], r.s.a) || Near(px[3], r.p.a));
  } else {
    return Near(px[0], r.s.r) && Near(px[1], r.s.g) && Near(px[2], r.s.b) && Near(px[3], r.s.a);
  }
}

// Plain scans over the pixels of `row` (pixel i at row + 4 i).
// Right: the first i in [from, to) whose match equals kWant, or `to`.
template <bool kTwo, bool kWant>
inline int RightPlain(const uint8_t* row, int from, int to, const Refs& r) {
  for (int i = from; i < to; ++i)
    if (Matches<kTwo>(row + 4 * i, r) == kWant) return i;
  return to;
}
// Left: the first i going down from `from` to `downTo` whose match equals kWant, or downTo - 1.
template <bool kTwo, bool kWant>
inline int LeftPlain(const uint8_t* row, int from, int downTo, const Refs& r) {
  for (int i = from; i >= downTo; --i)
    if (Matches<kTwo>(row + 4 * i, r) == kWant) return i;
  return downTo - 1;
}

#ifdef BRUSHES_SPAN_SCAN_SSE2
namespace detail {

inline __m128i Splat(Rgba c) {
  return _mm_set1_epi32(
      static_cast<int>(uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16 | uint32_t{c.a} << 24));
}

struct Wide {
  __m128i s, p, limit;
  explicit Wide(const Refs& r) : s(Splat(r.s)), p(Splat(r.p)), limit(_mm_set1_epi8(char(128))) {}
};

// Per byte of the four pixels at `px`: zero exactly where the channel is near (to s, or
// for the two-colour test to s or p).
template <bool kTwo>
inline __m128i Far4(const uint8_t* px, const Wide& w) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
  // |v - s| per byte, then the part above 128.
  const __m128i ds = _mm_or_si128(_mm_subs_epu8(v, w.s), _mm_subs_epu8(w.s, v));
  __m128i far = _mm_subs_epu8(ds, w.limit);
  if constexpr (kTwo) {
    const __m128i dp = _mm_or_si128(_mm_subs_epu8(v, w.p), _mm_subs_epu8(w.p, v));
    far = _mm_min_epu8(far, _mm_subs_epu8(dp, w.limit));  // far from both
  }
  return far;
}

// Bit i set when pixel i of the four at `px` matches.
template <bool kTwo>
inline int Mask4(const uint8_t* px, const Wide& w) {
  const __m128i near = _mm_cmpeq_epi32(Far4<kTwo>(px, w), _mm_setzero_si128());
  return _mm_movemask_ps(_mm_castsi128_ps(near));
}

// Whether all sixteen pixels at `px` match: one test per sixteen pixels along the long
// runs of a region, the exact place of a miss is left to Mask4.
template <bool kTwo>
inline bool AllMatch16(const uint8_t* px, const Wide& w) {
  const __m128i far = _mm_or_si128(_mm_or_si128(Far4<kTwo>(px, w), Far4<kTwo>(px + 16, w)),
                                   _mm_or_si128(Far4<kTwo>(px + 32, w), Far4<kTwo>(px + 48, w)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(far, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace detail

template <bool kTwo, bool kWant>
inline int RightSse2(const uint8_t* row, int from, int to, const Refs& r) {
  const detail::Wide w(r);
  int i = from;
  if constexpr (!kWant)
    while (i + 16 <= to && detail::AllMatch16<kTwo>(row + 4 * i, w)) i += 16;
  for (; i + 8 <= to; i += 8) {
    int m = detail::Mask4<kTwo>(row + 4 * i, w) | detail::Mask4<kTwo>(row + 4 * i + 16, w) << 4;
    if (!kWant) m ^= 0xFF;
    if (m) return i + std::countr_zero(static_cast<unsigned>(m));
  }
  for (; i + 4 <= to; i += 4) {
    int m = detail::Mask4<kTwo>(row + 4 * i, w);
    if (!kWant) m ^= 0xF;
    if (m) return i + std::countr_zero(static_cast<unsigned>(m));
  }
  return RightPlain<kTwo, kWant>(row, i, to, r);
}

template <bool kTwo, bool kWant>
inline int LeftSse2(const uint8_t* row, int from, int downTo, const Refs& r) {
  const detail::Wide w(r);
  int i = from;  // the block tested is i - 7 .. i (or i - 15 .. i, i - 3 .. i)
  if constexpr (!kWant)
    while (i - 15 >= downTo && detail::AllMatch16<kTwo>(row + 4 * (i - 15), w)) i -= 16;
  for (; i - 7 >= downTo; i -= 8) {
    int m = detail::Mask4<kTwo>(row + 4 * (i - 7), w) | detail::Mask4<kTwo>(row + 4 * (i - 3), w) << 4;
    if (!kWant) m ^= 0xFF;
    if (m) return i - 7 + static_cast<int>(std::bit_width(static_cast<unsigned>(m))) - 1;
  }
  for (; i - 3 >= downTo; i -= 4) {
    int m = detail::Mask4<kTwo>(row + 4 * (i - 3), w);
    if (!kWant) m ^= 0xF;
    if (m) return i - 3 + static_cast<int>(std::bit_width(static_cast<unsigned>(m))) - 1;
  }
  return LeftPlain<kTwo, kWant>(row, i, downTo, r);
}
#endif

template <bool kTwo, bool kWant>
inline int Right(const uint8_t* row, int from, int to, const Refs& r) {
#ifdef BRUSHES_SPAN_SCAN_SSE2
  return RightSse2<kTwo, kWant>(row, from, to, r);
#else
  return RightPlain<kTwo, kWant>(row, from, to, r);
#endif
}

template <bool kTwo, bool kWant>
inline int Left(const uint8_t* row, int from, int downTo, const Refs& r) {
#ifdef BRUSHES_SPAN_SCAN_SSE2
  return LeftSse2<kTwo, kWant>(row, from, downTo, r);
#else
  return LeftPlain<kTwo, kWant>(row, from, downTo, r);
#endif
}

}  // namespace brushes::scan
