// Two menu panels behind one shared flag: the sound panel (shown or hidden) and the second
// panel `PanelMore` (kept active, shown at full scale or collapsed to zero width).
//
// The flag starts false; Start hides the sound panel and sets it true. Each toggle acts on
// the flag as the other left it: SoundPanel shows the sound panel when the flag is set and
// hides it otherwise, MorePanel shows PanelMore when it is set and collapses it otherwise,
// and both then flip it. So after SoundPanel opened its panel, a MorePanel press collapses
// PanelMore, and the next SoundPanel press shows the sound panel again.
#pragma once

#include <optional>
#include <string>

#include "platform/object.h"

class ManagerPanel : public platform::Behaviour {
 public:
  platform::GameObject* PanelSound = nullptr;  // set by the scene
  platform::GameObject* PanelMore = nullptr;   // set by the scene
  bool show = false;

  void Start() override;
  void SoundPanel();
  void MorePanel();
  // Opens an http or https address in the browser; any other address is logged and refused.
  void Url(const std::string& Url);

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  // show (0, 1), PanelSound (shown, hidden, none), PanelMore (its local scale "X Y Z", none).
  std::optional<std::string> GetField(std::string_view field) const override;
};
