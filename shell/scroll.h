// Hold-to-scroll arrows for a scroll view: `Scroll` sits on the scroll view's object and
// moves its horizontal position one step per frame while one of its two `ScrollButton`s is
// held down.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/scroll_rect.h"
#include "platform/ui.h"

// On an arrow button: true from the pointer's press on the button until its release
// (delivered to the button that received the press, wherever the pointer is then).
class ScrollButton : public platform::Behaviour, public platform::PointerHandler {
 public:
  bool isDown = false;

  void OnPointerDown(const platform::PointerEventData& event) override;
  void OnPointerUp(const platform::PointerEventData& event) override;

  std::optional<std::string> GetField(std::string_view field) const override;
};

class Scroll : public platform::Behaviour {
 public:
  platform::ScrollRect* _scrollRectComponent = nullptr;  // the scroll view on this object, from Start
  float scrollSpeed = 0.01f;          // normalized position per frame (not per second): 100 frames a sweep
  ScrollButton* TopButton = nullptr;  // scrolls toward 0
  ScrollButton* DowButton = nullptr;  // scrolls toward 1

  void Start() override;
  // Held top button: ScrollTop; then held bottom button: ScrollButtom (both held cancel out).
  void Update() override;

  // One step of the horizontal position toward 0 (ScrollTop) or 1 (ScrollButtom), guarded
  // by the vertical position being at most 1 (at least 0), which then goes to the log.
  // Without a scroll view both do nothing.
  void ScrollTop();
  void ScrollButtom();

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  std::optional<std::string> GetField(std::string_view field) const override;
  bool SetField(std::string_view field, const platform::Args& args) override;
};
