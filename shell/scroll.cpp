/*
 * Turns two held buttons into a steady scroll. Each ScrollButton only records whether its pointer
 * is down. Scroll polls both flags every frame and calls the matching step, which shifts the
 * position of the scroll view found once in Start. Scripts can also take a single step or change
 * scrollSpeed.
 */
#include "shell/scroll.h"

#include "platform/args.h"
#include "platform/log.h"

using namespace platform;

void ScrollButton::OnPointerDown(const PointerEventData&) { isDown = true; }

void ScrollButton::OnPointerUp(const PointerEventData&) { isDown = false; }

std::optional<std::string> ScrollButton::GetField(std::string_view field) const {
  if (field == "isDown") return std::string(isDown ? "1" : "0");
  return std::nullopt;
}

void Scroll::Start() { _scrollRectComponent = gameObject().GetComponent<ScrollRect>(); }

void Scroll::Update() {
  // Polled each frame because a press arrives as one event while the hold lasts many frames.
  // Either button may be left unset.
  if (TopButton && TopButton->isDown) ScrollTop();
  if (DowButton && DowButton->isDown) ScrollButtom();
}

// Both steps test the vertical position while they move the horizontal one; with a clamped
// view the test always passes. The log line is the vertical position, every step.
void Scroll::ScrollTop() {
  if (!_scrollRectComponent) return;
  // With scrollSpeed 0.01 a position of 0.50 becomes 0.49. The result is handed over without a
  // limit applied here, so from 0 it asks for -0.01.
  if (_scrollRectComponent->verticalNormalizedPosition() <= 1)
    _scrollRectComponent->SetHorizontalNormalizedPosition(
        _scrollRectComponent->horizontalNormalizedPosition() - scrollSpeed);
  Log::Info(FloatText(_scrollRectComponent->verticalNormalizedPosition()));
}

void Scroll::ScrollButtom() {
  if (!_scrollRectComponent) return;
  if (_scrollRectComponent->verticalNormalizedPosition() >= 0)
    _scrollRectComponent->SetHorizontalNormalizedPosition(
        _scrollRectComponent->horizontalNormalizedPosition() + scrollSpeed);
  Log::Info(FloatText(_scrollRectComponent->verticalNormalizedPosition()));
}

bool Scroll::Invoke(std::string_view operation, const Args& args) {
  if (operation == "ScrollTop") {
    ExpectArgs(args, 0);
    ScrollTop();
  } else if (operation == "ScrollButtom") {
    ExpectArgs(args, 0);
    ScrollButtom();
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> Scroll::GetField(std::string_view field) const {
  if (field == "scrollSpeed") return FloatText(scrollSpeed);
  if (field == "_scrollRectComponent") return std::string(_scrollRectComponent ? "set" : "none");
  return std::nullopt;
}

bool Scroll::SetField(std::string_view field, const Args& args) {
  if (field != "scrollSpeed") return false;
  ExpectArgs(args, 1);
  // No range is checked here: a negative speed swaps the directions of the two steps, and 0 stops
  // them.
  scrollSpeed = FloatArg(args, 0);
  return true;
}
