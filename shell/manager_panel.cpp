/*
 * Drives two panels from one flag that holds what the next press will do, not what is open now.
 * Each toggle applies the flag and then flips it, so the order of presses across both panels
 * decides the result.
 */
#include "shell/manager_panel.h"

#include "platform/args.h"
#include "platform/net/open_url.h"

using namespace platform;

void ManagerPanel::Start() {
  if (PanelSound) PanelSound->SetActive(false);
  // Set after hiding, so the first SoundPanel press opens the panel: it applies true and leaves
  // false for the next press.
  show = true;
}

void ManagerPanel::SoundPanel() {
  if (PanelSound) PanelSound->SetActive(show);
  // Flips even when the panel is unset, so the press still affects what MorePanel does next.
  show = !show;
}

void ManagerPanel::MorePanel() {
  // Collapsed rather than hidden: the panel stays active (its content keeps running) at zero
  // width, where it is neither drawn nor hit.
  if (PanelMore) PanelMore->localScale = show ? Vec3{1, 1, 1} : Vec3{0, 1, 1};
  show = !show;
}

void ManagerPanel::Url(const std::string& Url) { OpenUrl(Url); }

bool ManagerPanel::Invoke(std::string_view operation, const Args& args) {
  if (operation == "SoundPanel") {
    ExpectArgs(args, 0);
    SoundPanel();
  } else if (operation == "MorePanel") {
    ExpectArgs(args, 0);
    MorePanel();
  } else if (operation == "Url") {
    ExpectArgs(args, 1);
    Url(StringArg(args, 0));
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> ManagerPanel::GetField(std::string_view field) const {
  if (field == "show") return std::string(show ? "1" : "0");
  if (field == "PanelSound")
    return std::string(!PanelSound ? "none" : PanelSound->activeSelf() ? "shown" : "hidden");
  if (field == "PanelMore") {
    if (!PanelMore) return std::string("none");
    const Vec3 s = PanelMore->localScale;
    return FloatText(s.x) + " " + FloatText(s.y) + " " + FloatText(s.z);
  }
  return std::nullopt;
}
