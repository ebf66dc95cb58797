// Scene changes behind a closing animation. The manager sits on an always-active object and
// drives the transition overlay: an object (inactive while no transition runs) with an
// Animator whose state "end" closes over the screen and "end2" opens it again. The scene
// binds the end of "end" to _anim_pindah (load the scene named in Scene_Name) and the end of
// "end2" to _anim_close (hide the overlay).
//
//   _btn_pindah(name): overlay shown, Scene_Name = name, "end" plays; when it has played the
//   scene loads. A second call before then replaces the name (and restarts "end"): the scene
//   named last is loaded. _btn_resume plays "end2" instead, so the present scene stays.
#pragma once

#include <optional>
#include <string>

#include "platform/anim/animator.h"
#include "platform/object.h"

class LoadSceneManager : public platform::Behaviour {
 public:
  // The scene the transition loads: the last name given, kept across scene loads.
  static inline std::string Scene_Name;
  // The cached instance (see Instance); cleared when that manager is destroyed.
  static inline LoadSceneManager* instance = nullptr;

  bool Show_Ads = false;                    // set by the scene; nothing reads it
  platform::GameObject* overlay = nullptr;  // the transition overlay; unset: this object

  // The cached manager, or else the first one on an active object of the loaded scenes
  // (then cached); nullptr when there is none. It never creates one.
  static LoadSceneManager* Instance();

  ~LoadSceneManager() override;

  void _btn_pindah(const std::string& kk);
  void _btn_pindahNExt(const std::string& kk);  // the same as _btn_pindah
  void btn_restrt();                            // _btn_pindah with the active scene's name
  void _btn_resume();                           // "end2": the overlay opens and closes itself
  // Loads Scene_Name ("end" calls it at its end). A name no scene has is logged and plays
  // "end2", so the overlay opens again over the present scene.
  void _anim_pindah();
  void _anim_close();                        // hides the overlay ("end2" calls it at its end)
  void LoadA(const std::string& scenename);  // loads at once, without the overlay
  // Opens an http or https address in the browser; any other address is logged and refused.
  void privacy(const std::string& Privacy);
  void Show_Ads_Direct();  // does nothing: no advertising starts from here

  bool Invoke(std::string_view operation, const platform::Args& args) override;
  // Scene_Name, instance (this, other, none), overlay (shown, hidden, none), state (the
  // overlay animation's state, or none).
  std::optional<std::string> GetField(std::string_view field) const override;

 private:
  platform::GameObject* Overlay() const { return overlay ? overlay : owner(); }
  platform::Animator* OverlayAnimator() const;
};
