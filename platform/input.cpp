#include "platform/input.h"

namespace platform {

bool Input::GetMouseButtonDown(int button) { return button == 0 && wentDown_; }
bool Input::GetMouseButton(int button) { return button == 0 && down_; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && wentUp_; }
Vec2 Input::mousePosition() { return position_; }

bool Input::GetKeyDown(Key key, KeyMods mods) {
  return key != Key::None && keyDown_.key == key && keyDown_.mods == mods;
}

void Input::FeedKey(Key key, KeyMods mods) {
  if (key == Key::None) return;
  if (keyQueue_.size() >= kQueueLimit) keyQueue_.pop_front();
  keyQueue_.push_back({key, mods});
}

void Input::FeedMove(Vec2 screen) {
  // Moves between two button events only matter for their last position.
  if (!queue_.empty() && !queue_.back().isButton) {
    queue_.back().position = screen;
    return;
  }
  Enqueue({false, false, screen});
}

void Input::FeedButton(bool down, Vec2 screen) { Enqueue({true, down, screen}); }

void Input::Enqueue(Event e) {
  if (queue_.size() >= kQueueLimit) queue_.pop_front();
  queue_.push_back(e);
}

void Input::BeginFrame() {
  wentDown_ = wentUp_ = false;
  keyDown_ = {};
  if (!keyQueue_.empty()) {
    keyDown_ = keyQueue_.front();
    keyQueue_.pop_front();
  }
  // Events up to and including the first change of the button; the rest wait for the next
  // frame, so a press and release fed together still give a press frame and a release
  // frame, and the press frame's position is where the press happened.
  while (!queue_.empty()) {
    Event e = queue_.front();
    queue_.pop_front();
    position_ = e.position;
    if (e.isButton && e.down != down_) {
      down_ = e.down;
      (down_ ? wentDown_ : wentUp_) = true;
      break;
    }
  }
}

void Input::Reset() {
  queue_.clear();
  keyQueue_.clear();
  keyDown_ = {};
  down_ = wentDown_ = wentUp_ = false;
  position_ = {};
}

}  // namespace platform
