// Binds a button's click to a handler with an argument captured when the listener is added.
// (Placeholder with the shell's declared interface until the shell branch's version is merged.)
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/ui.h"

struct ButtonExtension {
  template <class T>
  static void AddEventListener(platform::Button& button, T param,
                               std::type_identity_t<std::function<void(T)>> OnClick) {
    button.AddListener([param = std::move(param), OnClick = std::move(OnClick)] {
      if (OnClick) OnClick(param);
    });
  }
};
