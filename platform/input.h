// Pointer input: button 0 (left mouse button or first touch). Screen positions are in
// pixels, origin at the top left, y down.
//
// A back end (or the script driver) reports raw state with Feed*; the engine calls
// BeginFrame at the start of each frame, which turns what was fed since the last frame
// into the went-down / is-down / went-up flags that hold for the whole frame. A press and
// release fed within one frame still yield one frame with ButtonDown and a later one with
// ButtonUp, so no tap is lost.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/math.h"

namespace platform {

class Input {
 public:
  static bool GetMouseButtonDown(int button);  // went down in this frame
  static bool GetMouseButton(int button);      // is down in this frame (press frame included)
  static bool GetMouseButtonUp(int button);    // went up in this frame
  static Vec2 mousePosition();

  // Back ends and the driver.
  static void FeedMove(Vec2 screen);
  static void FeedButton(bool down, Vec2 screen);
  static void BeginFrame();
  static void Reset();

  // Events fed and not yet taken by a BeginFrame (tests, and the bound below).
  static size_t queuedCount() { return queue_.size(); }
  static constexpr size_t kQueueLimit = 1024;  // oldest events dropped beyond this

 private:
  struct Event {
    bool isButton = false;
    bool down = false;
    Vec2 position;
  };
  static void Enqueue(Event e);

  static inline std::deque<Event> queue_;
  static inline bool down_ = false, wentDown_ = false, wentUp_ = false;
  static inline Vec2 position_{};
};

}  // namespace platform
