// Binds a button's click to a handler with an argument fixed when the listener is added, so
// that buttons made in a loop each keep their own index:
//   for (int i = 0; i < n; ++i) ButtonExtension::AddEventListener(*buttons[i], i, open);
// Listeners already on the button stay; the added one lives as long as the button.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "platform/ui.h"

struct ButtonExtension {
  // `param` is copied into the listener; every click calls OnClick(param).
  template <class T>
  static void AddEventListener(platform::Button& button, T param,
                               std::type_identity_t<std::function<void(T)>> OnClick) {
    button.AddListener([param = std::move(param), OnClick = std::move(OnClick)] {
      if (OnClick) OnClick(param);
    });
  }
};
