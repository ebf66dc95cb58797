// Generated pictures for holding the span fill to the queue fill: outlines, soft grey edges,
// noise, channel steps of exactly 128 and 129, one-pixel and corner-only regions, frames
// touching every edge, and single-colour sheets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/color.h"

namespace fillpics {

enum class Kind {
  Outlines,
  SoftEdges,
  PaletteNoise,
  ByteNoise,
  Steps128,
  Checker,
  Diagonals,
  Frame,
  Uniform
};
inline constexpr Kind kAllKinds[] = {Kind::Outlines,  Kind::SoftEdges, Kind::PaletteNoise,
                                     Kind::ByteNoise, Kind::Steps128,  Kind::Checker,
                                     Kind::Diagonals, Kind::Frame,     Kind::Uniform};

inline const char* Name(Kind k) {
  switch (k) {
    case Kind::Outlines:
      return "outlines";
    case Kind::SoftEdges:
      return "soft edges";
    case Kind::PaletteNoise:
      return "palette noise";
    case Kind::ByteNoise:
      return "byte noise";
    case Kind::Steps128:
      return "steps of 128 and 129";
    case Kind::Checker:
      return "checker";
    case Kind::Diagonals:
      return "diagonals";
    case Kind::Frame:
      return "frame";
    case Kind::Uniform:
      return "uniform";
  }
  return "?";
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Picture(int w_, int h_, Rgba fill) : w(w_), h(h_), px(size_t(w_) * h_ * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(x, y, fill);
  }
  void Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = &px[(size_t(x) + size_t(y) * w) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  }
  Rgba At(int x, int y) const {
    const uint8_t* p = &px[(size_t(x) + size_t(y) * w) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

inline Rgba Grey(int v, int a = 255) { return {uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(a)}; }

inline int Uniform(std::mt19937& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A 4-connected line (it steps in x or in y, never both), so outlines close regions off.
template <class Plot>
void Line4(int x0, int y0, int x1, int y1, Plot&& plot) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  int err = dx - dy;
  plot(x0, y0);
  while (x0 != x1 || y0 != y1) {
    if (2 * err > -dy && x0 != x1) {
      err -= dy;
      x0 += sx;
    } else {
      err += dx;
      y0 += sy;
    }
    plot(x0, y0);
  }
}

// Random closed polygons; `ink` gives the outline colour at each point and may also smear
// a halo around it.
template <class Ink>
void Polygons(Picture& p, std::mt19937& rng, int count, Ink&& ink) {
  for (int n = 0; n < count; ++n) {
    const int cx = Uniform(rng, 0, p.w - 1), cy = Uniform(rng, 0, p.h - 1);
    const int radius = Uniform(rng, 1, std::max(1, std::max(p.w, p.h) / 2));
    const int corners = Uniform(rng, 3, 8);
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < corners; ++i) {
      const double a = 6.2831853 * i / corners + std::uniform_real_distribution<double>(0, 0.6)(rng);
      const double r = radius * std::uniform_real_distribution<double>(0.4, 1.0)(rng);
      pts.push_back({cx + int(r * std::cos(a)), cy + int(r * std::sin(a))});
    }
    for (int i = 0; i < corners; ++i) {
      const auto [x0, y0] = pts[i];
      const auto [x1, y1] = pts[(i + 1) % corners];
      Line4(x0, y0, x1, y1, [&](int x, int y) { ink(x, y); });
    }
  }
}

inline Picture Make(Kind kind, int w, int h, std::mt19937& rng) {
  Picture p(w, h, kWhite);
  switch (kind) {
    case Kind::Outlines:
      Polygons(p, rng, Uniform(rng, 1, 6), [&](int x, int y) { p.Set(x, y, kBlack); });
      break;
    case Kind::SoftEdges:
      // Anti-aliased line art: grey outline cores and a halo straddling the threshold.
      Polygons(p, rng, Uniform(rng, 1, 6), [&](int x, int y) {
        p.Set(x, y, Grey(Uniform(rng, 0, 140)));
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h && p.At(x + dx, y + dy) == kWhite)
            p.Set(x + dx, y + dy, Grey(Uniform(rng, 120, 135), Uniform(rng, 120, 255)));
      });
      break;
    case Kind::PaletteNoise: {
      const Rgba palette[] = {kWhite, kBlack, Grey(127), Grey(128), {255, 0, 0, 255}, {200, 120, 40, 126}};
      const int used = Uniform(rng, 2, 6);
      const int keep = Uniform(rng, 0, 90);  // percent of pixels left white: regions of all sizes
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (Uniform(rng, 0, 99) >= keep) p.Set(x, y, palette[Uniform(rng, 0, used - 1)]);
      break;
    }
    case Kind::ByteNoise:
      for (auto& b : p.px) b = uint8_t(Uniform(rng, 0, 255));
      break;
    case Kind::Steps128: {
      // A base colour with single channels moved by exactly 128 or 129 either way.
      const Rgba base{uint8_t(Uniform(rng, 0, 255)), uint8_t(Uniform(rng, 0, 255)),
                      uint8_t(Uniform(rng, 0, 255)), uint8_t(Uniform(rng, 0, 255))};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          Rgba c = base;
          if (Uniform(rng, 0, 2) == 0) {
            uint8_t* ch = &c.r + Uniform(rng, 0, 3);
            const int step = Uniform(rng, 0, 1) ? 128 : 129;
            const int moved = *ch + step <= 255 ? *ch + step : *ch - step;
            if (moved >= 0) *ch = uint8_t(moved);
          }
          p.Set(x, y, c);
        }
      break;
    }
    case Kind::Checker:  // every region one pixel: no neighbour ever matches
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Set(x, y, (x + y) % 2 ? kBlack : kWhite);
      break;
    case Kind::Diagonals:  // white stripes that touch only at corners
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          p.Set(x, y, (x + y) % 3 == 0 || (x - y + 3 * h) % 5 == 0 ? kWhite : kBlack);
      break;
    case Kind::Frame: {  // a ring touching all four edges around a black band and a core
      const int t = Uniform(rng, 1, 3);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int edge = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
          p.Set(x, y, edge < t ? Rgba{30, 200, 90, 255} : edge < 2 * t ? kBlack : kWhite);
        }
      break;
    }
    case Kind::Uniform:
      p = Picture(w, h,
                  Rgba{uint8_t(Uniform(rng, 0, 255)), uint8_t(Uniform(rng, 0, 255)),
                       uint8_t(Uniform(rng, 0, 255)), uint8_t(Uniform(rng, 0, 255))});
      break;
  }
  return p;
}

}  // namespace fillpics
