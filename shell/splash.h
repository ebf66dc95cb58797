// The splash scene's timer: 3 s of scaled game time after the scene starts, it loads
// "HomeScene". Nothing shortens or skips the wait; a time scale of 0 holds it.
#pragma once

#include "platform/object.h"
#include "platform/task.h"

class Splash : public platform::Behaviour {
 public:
  static constexpr float kSeconds = 3;
  static constexpr const char* kNextScene = "HomeScene";

  void Start() override;

 private:
  platform::Task WaitThenLoad();
};
