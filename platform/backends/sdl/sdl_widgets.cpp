// The shared drawing routine: widget trees and text.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/particles.h"
#include "platform/backends/sdl/sdl_draw.h"
#include "platform/log.h"
#include "platform/net/remote_text.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace platform::sdl {

namespace {

const char* const kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A rendered text not drawn for this many frames is dropped (a label that changes every
// second, such as a timer, leaves at most this many stale entries).
constexpr int64_t kTextKeepFrames = 60;

// The most characters one text widget lays out. SDL_ttf's wrapped layout takes time that
// grows with the square of the length (4000 characters cost a 170 ms frame, 40 000 seven
// seconds): a longer text, from wherever it came, is cut, which no label of ours reaches.
constexpr size_t kMaxTextChars = 2000;

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
SDL_Color ToSdl(ColorF c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
ColorF Multiply(ColorF a, ColorF b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

int WrappedAlign(Text::Align a) {
  switch (a) {
    case Text::Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case Text::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case Text::Align::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

void SceneDrawer::DrawWidgets() {
  // Canvas roots: objects with a UiCanvas and no canvas above them, in drawing order.
  std::vector<GameObject*> roots;
  SceneManager::Get().ForEachLoaded([&](GameObject& o) {
    if (!o.GetComponent<UiCanvas>() || !IsLive(o)) return;
    for (GameObject* p = o.parent(); p; p = p->parent())
      if (p->GetComponent<UiCanvas>()) return;
    roots.push_back(&o);
  });
  std::stable_sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
    return a->GetComponent<UiCanvas>()->sortingOrder < b->GetComponent<UiCanvas>()->sortingOrder;
  });
  for (GameObject* root : roots) {
    std::map<const Graphic*, ColorF> tints;  // graphics that a button colours
    ForEachObject(*root, [&](GameObject& o) {
      for (auto& c : o.components())
        if (auto* b = dynamic_cast<Button*>(c.get())) {
          const Graphic* target = b->targetGraphic ? b->targetGraphic : o.GetComponent<Graphic>();
          if (target) tints[target] = b->CurrentTint();
        }
    });
    DrawWidgetTree(*root, tints, 1, 1, nullptr);
  }
  SetClip(nullptr);
}

void SceneDrawer::SetClip(const Rect* clip) {
  if (recording()) {
    // A mask that moves or resizes changes what its content shows there, like a draw call.
    if (clip) {
      NoteCall(*clip);
      Note(*clip);
    }
    return;
  }
  // During a partial redraw every clip stays inside the part being redrawn (clip_).
  const SDL_Rect part = clip_ ? SDL_Rect{clip_->x, clip_->y, clip_->w, clip_->h} : SDL_Rect{};
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, clip_ ? &part : nullptr);
    return;
  }
  // Whole pixels that the rectangle covers at least half of, as the fills round.
  const int x0 = static_cast<int>(std::lround(clip->x)), y0 = static_cast<int>(std::lround(clip->y));
  const int x1 = static_cast<int>(std::lround(clip->x + clip->w));
  const int y1 = static_cast<int>(std::lround(clip->y + clip->h));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  if (clip_) {
    SDL_Rect both{};
    if (!SDL_IntersectRect(&r, &part, &both)) both = SDL_Rect{part.x, part.y, 0, 0};
    r = both;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

void SceneDrawer::DrawWidgetTree(GameObject& object, const std::map<const Graphic*, ColorF>& tints,
                                 float scale, float alpha, const Rect* clip) {
  if (object.destroyed() || !object.activeSelf()) return;  // and its children with it
  if (auto* canvas = object.GetComponent<UiCanvas>()) {
    scale = canvas->ScaleFactor();
  } else {
    if (object.localScale.x == 0 || object.localScale.y == 0) return;  // collapsed, children too
    scale *= std::fabs(object.localScale.y);
  }
  if (auto* group = object.GetComponent<CanvasGroup>()) alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  for (auto& c : object.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled) continue;
    auto tint = tints.find(g);
    ColorF color = tint == tints.end() ? g->color : Multiply(g->color, tint->second);
    color.a *= alpha;
    if (auto* image = dynamic_cast<Image*>(g))
      DrawImage(*image, color, scale);
    else if (auto* text = dynamic_cast<Text*>(g))
      DrawText(*text, color, scale);
  }
  if (auto* particles = object.GetComponent<ParticleEffect>()) DrawParticles(*particles, scale, alpha);
  Rect inner;
  const Rect* childClip = clip;
  auto* rect = object.GetComponent<UiRect>();
  if (rect && object.GetComponent<RectMask>()) {
    inner = clip ? Intersect(*clip, rect->ScreenRect()) : rect->ScreenRect();
    if (inner.w <= 0 || inner.h <= 0) return;  // nothing of the children would show
    childClip = &inner;
    SetClip(childClip);
  }
  for (auto& child : object.children()) DrawWidgetTree(*child, tints, scale, alpha, childClip);
  if (childClip != clip) SetClip(clip);
}

void SceneDrawer::DrawParticles(const ParticleEffect& effect, float scale, float alpha) {
  auto* rect = effect.gameObject().GetComponent<UiRect>();
  if (!rect || !effect.isPlaying()) return;
  const Rect r = rect->ScreenRect();
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  for (const ParticleEffect::Particle& p : effect.particles()) {
    const float size = ParticleEffect::SizeOf(p) * scale;
    if (size < 0.5f) continue;
    ColorF c = p.color;
    c.a *= ParticleEffect::AlphaOf(p) * alpha;
    const Rect box{cx + p.position.x * scale - size * 0.5f, cy + p.position.y * scale - size * 0.5f, size,
                   size};
    if (recording()) {  // every particle moves each frame: a playing burst keeps the frame drawn
      NoteCall(box);
      Note(box);
      Note(c);
      continue;
    }
    if (!Visible(box)) continue;
    FillRoundedRect(box, p.round ? size * 0.5f : size * 0.2f, c);
  }
}

void SceneDrawer::DrawImage(const Image& image, ColorF color, float scale) {
  auto* rect = image.gameObject().GetComponent<UiRect>();
  if (!rect) return;
  Rect r = rect->ScreenRect();
  if (r.w <= 0 || r.h <= 0) return;
  if (recording()) {
    NoteCall(r);
    Note(r);
    Note(color);
    Note(image.cornerRadius * scale);
    Note(image.preserveAspect);
    NoteTexture(image.sprite ? image.sprite->texture.get() : nullptr);
    if (image.sprite) Note(image.sprite->rect);
    if (!image.sprite || !image.sprite->texture) NoteShape(r, image.cornerRadius * scale, ToSdl(color));
    return;
  }
  if (!Visible(r)) return;
  // Off the screen or outside the clip: nothing to draw. The software renderer would still
  // copy the whole source of a flipped draw first (a list's items far off to the side).
  SDL_Rect area{0, 0, 0, 0};
  SDL_GetRendererOutputSize(renderer_, &area.w, &area.h);
  if (SDL_RenderIsClipEnabled(renderer_)) SDL_RenderGetClipRect(renderer_, &area);
  if (r.x >= area.x + area.w || r.y >= area.y + area.h || r.x + r.w <= area.x || r.y + r.h <= area.y) return;
  if (!image.sprite || !image.sprite->texture) {
    FillRoundedRect(r, image.cornerRadius * scale, color);
    return;
  }
  Texture& tex = *image.sprite->texture;
  SDL_Texture* t = Prepared(tex);
  if (!t) return;
  // Sprite rectangles count rows from the bottom, and so does the GPU copy's memory: the
  // rectangle applies as it is, and the vertical flip shows the rows upright.
  const Rect& s = image.sprite->rect;
  int x0 = std::clamp(static_cast<int>(std::lround(s.x)), 0, tex.width());
  int y0 = std::clamp(static_cast<int>(std::lround(s.y)), 0, tex.height());
  int x1 = std::clamp(static_cast<int>(std::lround(s.x + s.w)), x0, tex.width());
  int y1 = std::clamp(static_cast<int>(std::lround(s.y + s.h)), y0, tex.height());
  SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  if (src.w <= 0 || src.h <= 0) return;
  SDL_FRect dst{r.x, r.y, r.w, r.h};
  if (image.preserveAspect) {
    float fit = std::min(r.w / src.w, r.h / src.h);
    dst.w = src.w * fit;
    dst.h = src.h * fit;
    dst.x = r.x + (r.w - dst.w) * 0.5f;
    dst.y = r.y + (r.h - dst.h) * 0.5f;
  }
  SDL_Color c = ToSdl(color);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);  // the world pass may have set NONE
  SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(t, c.a);
  SDL_RenderCopyExF(renderer_, t, &src, &dst, 0, nullptr, SDL_FLIP_VERTICAL);
}

void SceneDrawer::FillRoundedRect(const Rect& r, float radius, ColorF color) {
  const float rawRadius = radius;
  SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  if (radius < 0.5f) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect f{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &f);
    return;
  }
  // One convex outline (four quarter circles joined by the straight edges), filled as a fan
  // from the centre, so that no pixel is blended twice.
  const int steps = std::clamp(static_cast<int>(radius / 2), 3, 24);
  const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
  const float cy[4] = {r.y + r.h - radius, r.y + r.h - radius, r.y + radius, r.y + radius};
  std::vector<SDL_Vertex> v;
  v.push_back({{r.x + r.w * 0.5f, r.y + r.h * 0.5f}, c, {0, 0}});
  for (int corner = 0; corner < 4; ++corner)  // bottom right, bottom left, top left, top right (y down)
    for (int i = 0; i <= steps; ++i) {
      float a = (corner + static_cast<float>(i) / steps) * std::numbers::pi_v<float> * 0.5f;
      v.push_back({{cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)}, c, {0, 0}});
    }
  std::vector<int> idx;
  int rim = static_cast<int>(v.size()) - 1;
  for (int i = 1; i <= rim; ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i == rim ? 1 : i + 1);
  }
  if (DrawCachedShape(r, rawRadius, c, v, idx)) return;
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

TTF_Font* SceneDrawer::Font(bool bold, int pixelSize) {
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  if (!ttfStarted_ && TTF_Init() == 0) ttfStarted_ = true;
  if (ttfStarted_) font = TTF_OpenFont(bold ? kFontBold : kFontRegular, pixelSize);
  if (!font && !fontMissingLogged_) {
    Log::Error(std::string("Text: no font, text is not drawn: ") + TTF_GetError());
    fontMissingLogged_ = true;
  }
  fonts_[key] = font;
  return font;
}

void SceneDrawer::DrawText(const Text& text, ColorF color, float scale) {
  auto* rect = text.gameObject().GetComponent<UiRect>();
  if (text.text.empty() || !rect) return;
  // A text of no more bytes than the cap has no more characters: no scan for the usual ones.
  std::string cut;
  if (text.text.size() > kMaxTextChars) cut = CutToCharacters(text.text, kMaxTextChars);
  const std::string& shown = cut.empty() ? text.text : cut;
  Rect r = rect->ScreenRect();
  int size = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
  SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  TextKey key{shown, size, std::max(0, static_cast<int>(r.w)), static_cast<int>(text.align), text.bold, c.r,
              c.g,   c.b};
  // The recording pass renders a new text too: its size places it.
  const TextEntry& e = RenderedText(std::move(key));
  float x = r.x + (r.w - e.w) * 0.5f;
  if (text.align == Text::Align::Left) x = r.x;
  if (text.align == Text::Align::Right) x = r.x + r.w - e.w;
  SDL_FRect dst{x, r.y + (r.h - e.h) * 0.5f, static_cast<float>(e.w), static_cast<float>(e.h)};
  const Rect bounds{dst.x, dst.y, dst.w, dst.h};
  if (recording()) {
    NoteCall(bounds);
    NoteText(shown);
    Note(r);
    Note(size);
    Note(c);
    Note(text.bold);
    Note(text.align);
    return;
  }
  if (!e.texture || !Visible(bounds)) return;
  SDL_SetTextureAlphaMod(e.texture, c.a);
  SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

const SceneDrawer::TextEntry& SceneDrawer::RenderedText(TextKey key) {
  auto it = textCache_.find(key);
  if (it == textCache_.end()) {
    TextEntry entry;
    if (TTF_Font* font = Font(key.bold, key.size)) {
      TTF_SetFontWrappedAlign(font, WrappedAlign(static_cast<Text::Align>(key.align)));
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), {key.r, key.g, key.b, 255},
                                                          key.wrapWidth)) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.w = s->w;
        entry.h = s->h;
        SDL_FreeSurface(s);
      }
      if (!entry.texture)
        Log::Error("Text: cannot draw \"" + key.text + "\": " + SDL_GetError());
      else
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    it = textCache_.emplace(std::move(key), entry).first;  // a failure is kept too: logged once
  }
  it->second.lastUsed = frame_;
  return it->second;
}

void SceneDrawer::EvictText() {
  for (auto it = textCache_.begin(); it != textCache_.end();)
    if (frame_ - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textCache_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace platform::sdl
