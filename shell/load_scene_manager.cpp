/*
 * Splits a scene change into a request, which stores a name and starts an animation, and a
 * completion, which checks that name and loads it. The static Scene_Name is what links the two, so
 * it must be set before the animation ends. The instance pointer is static too: Instance fills it
 * on demand and the destructor drops it. Invoke reaches the same methods by operation name, and
 * GetField reports the state without changing it.
 */
#include "shell/load_scene_manager.h"

#include "platform/args.h"
#include "platform/log.h"
#include "platform/net/open_url.h"
#include "platform/render.h"
#include "platform/scene.h"

using namespace platform;

LoadSceneManager* LoadSceneManager::Instance() {
  // A manager whose object is marked destroyed may still be cached, so it is dropped and the
  // search runs again.
  if (instance && !instance->gameObject().destroyed()) return instance;
  instance = nullptr;
  SceneManager::Get().ForEachLoaded([](GameObject& o) {
    // The callback does not stop the walk, so this test keeps the first manager found; objects
    // without one leave the pointer null and the search goes on.
    if (instance || !IsLive(o)) return;
    instance = o.GetComponent<LoadSceneManager>();
  });
  return instance;
}

LoadSceneManager::~LoadSceneManager() {
  // Compared first, so that the end of another manager does not clear the cached one.
  if (instance == this) instance = nullptr;
}

Animator* LoadSceneManager::OverlayAnimator() const {
  GameObject* o = Overlay();
  return o ? o->GetComponent<Animator>() : nullptr;
}

void LoadSceneManager::_btn_pindah(const std::string& kk) {
  if (GameObject* o = Overlay()) o->SetActive(true);  // shown anew: its animator restarts
  // Stored before "end" plays, because _anim_pindah reads it when that animation finishes.
  Scene_Name = kk;
  if (Animator* a = OverlayAnimator()) a->Play("end");
}

void LoadSceneManager::_btn_pindahNExt(const std::string& kk) { _btn_pindah(kk); }

void LoadSceneManager::btn_restrt() { _btn_pindah(SceneManager::Get().activeName()); }

void LoadSceneManager::_btn_resume() {
  if (Animator* a = OverlayAnimator()) a->Play("end2");
}

void LoadSceneManager::_anim_pindah() {
  if (!SceneManager::Get().IndexOf(Scene_Name)) {
    // Loading nothing would leave the closed overlay over the screen for good, with every
    // button under it: it opens again instead, and the present scene stays.
    Log::Error("LoadSceneManager: no scene named '" + Scene_Name + "'; the overlay opens again");
    _btn_resume();
    return;
  }
  SceneManager::Get().LoadScene(Scene_Name);
}

void LoadSceneManager::_anim_close() {
  if (GameObject* o = Overlay()) o->SetActive(false);
}

// Leaves Scene_Name as it was and skips the lookup that _anim_pindah makes first.
void LoadSceneManager::LoadA(const std::string& scenename) { SceneManager::Get().LoadScene(scenename); }

// OpenUrl accepts only absolute http and https addresses and logs the refusal of anything
// else (javascript:, file:, a bare path), so a bad address in a scene opens nothing.
void LoadSceneManager::privacy(const std::string& Privacy) { OpenUrl(Privacy); }

void LoadSceneManager::Show_Ads_Direct() {}

bool LoadSceneManager::Invoke(std::string_view operation, const Args& args) {
  const bool named = operation == "_btn_pindah" || operation == "_btn_pindahNExt" || operation == "LoadA" ||
                     operation == "privacy";
  if (named) {
    ExpectArgs(args, 1);
    const std::string& word = StringArg(args, 0);
    // The name does not change between these tests, so exactly one of the four calls runs.
    if (operation == "_btn_pindah") _btn_pindah(word);
    if (operation == "_btn_pindahNExt") _btn_pindahNExt(word);
    if (operation == "LoadA") LoadA(word);
    if (operation == "privacy") privacy(word);
    return true;
  }
  // The operations without arguments share one member pointer; an unknown name leaves it null and
  // is answered with false before its arguments are counted.
  void (LoadSceneManager::*plain)() = operation == "btn_restrt"        ? &LoadSceneManager::btn_restrt
                                      : operation == "_btn_resume"     ? &LoadSceneManager::_btn_resume
                                      : operation == "_anim_pindah"    ? &LoadSceneManager::_anim_pindah
                                      : operation == "_anim_close"     ? &LoadSceneManager::_anim_close
                                      : operation == "Show_Ads_Direct" ? &LoadSceneManager::Show_Ads_Direct
                                                                       : nullptr;
  if (!plain) return false;
  ExpectArgs(args, 0);
  (this->*plain)();
  return true;
}

std::optional<std::string> LoadSceneManager::GetField(std::string_view field) const {
  if (field == "Scene_Name") return Scene_Name;
  // Reads the cached pointer directly, not through Instance, so it can say "none" while a manager
  // exists that has not been looked up yet.
  if (field == "instance") return std::string(!instance ? "none" : instance == this ? "this" : "other");
  if (field == "Show_Ads") return std::string(Show_Ads ? "1" : "0");
  if (field == "overlay") {
    GameObject* o = Overlay();
    return std::string(!o ? "none" : IsLive(*o) ? "shown" : "hidden");
  }
  if (field == "state") {
    Animator* a = OverlayAnimator();
    return a ? a->currentState() : std::string("none");
  }
  return std::nullopt;
}
