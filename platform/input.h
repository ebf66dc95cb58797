// Pointer input: button 0 (left mouse button or first touch). Screen positions are in
// pixels, origin at the top left, y down. Keyboard: key presses with their modifiers.
//
// A back end (or the script driver) reports raw state with Feed*; the engine calls
// BeginFrame at the start of each frame, which turns what was fed since the last frame
// into the went-down / is-down / went-up flags that hold for the whole frame. A press and
// release fed within one frame still yield one frame with ButtonDown and a later one with
// ButtonUp, so no tap is lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/math.h"

namespace platform {

// Keys by the character they type (letters lower case); the others by name.
enum class Key : int32_t {
  None = 0,
  Escape = 27,
  LeftBracket = '[',
  RightBracket = ']',
  A = 'a',
  Y = 'y',
  Z = 'z',  // and every letter between, as Key('a' + i)
};
struct KeyMods {
  bool ctrl = false, shift = false;
  friend bool operator==(const KeyMods&, const KeyMods&) = default;
};

struct KeyPress {
  Key key = Key::None;
  KeyMods mods;
};

class Input {
 public:
  static bool GetMouseButtonDown(int button);  // went down in this frame
  static bool GetMouseButton(int button);      // is down in this frame (press frame included)
  static bool GetMouseButtonUp(int button);    // went up in this frame
  static Vec2 mousePosition();
  // A key went down in this frame with exactly these modifiers. Key presses are taken one
  // per frame in the order fed, so two quick presses of a key act twice.
  static bool GetKeyDown(Key key, KeyMods mods = {});

  // Back ends and the driver.
  static void FeedMove(Vec2 screen);
  static void FeedButton(bool down, Vec2 screen);
  static void FeedKey(Key key, KeyMods mods);  // a key went down (repeats are not fed)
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

  static inline std::deque<KeyPress> keyQueue_;
  static inline KeyPress keyDown_;  // the press of this frame, Key::None when none
  static inline std::deque<Event> queue_;
  static inline bool down_ = false, wentDown_ = false, wentUp_ = false;
  static inline Vec2 position_{};
};

}  // namespace platform
