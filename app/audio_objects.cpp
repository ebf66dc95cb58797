/*
 * Loads the sound clips and puts the sound objects into a scene. AddAudioObjects takes its clips
 * from AssetClip, gives the scene a controller, and makes the music object only when SceneManager
 * finds none. BackgroundMusicPlayer then makes that object survive scene loads, which the next
 * scene's search relies on.
 */
#include "app/audio_objects.h"

#include <map>
#include <memory>
#include <set>

#include "platform/files.h"
#include "platform/preferences.h"
#include "shell/music_button.h"
#include "shell/music_controller.h"

using namespace platform;

namespace app {

AudioClipPtr AssetClip(const std::string& relativePath) {
  // Weak entries: a clip lives while a player or the controller holds it, and a later scene
  // shares it instead of decoding the file again.
  static std::map<std::string, std::weak_ptr<AudioClip>> cache;
  static std::set<std::string> failed;
  if (auto clip = cache[relativePath].lock()) return clip;
  // A path that failed once answers nullptr for the rest of the process, without another read.
  if (failed.count(relativePath)) return nullptr;
  const std::string dir = Files::AssetDir().empty() ? std::string(COLORING_ASSET_DIR) : Files::AssetDir();
  AudioClipPtr clip = LoadAudioClip(dir + "/" + relativePath);
  if (!clip) failed.insert(relativePath);
  cache[relativePath] = clip;
  return clip;
}

void AddAudioObjects(Scene& scene) {
  GameObject& controllerObject = scene.CreateObject("MusicController");
  controllerObject.AddChild("SoundSource").AddComponent<AudioSource>();
  auto& controller = controllerObject.AddComponent<MusicController>();
  controller.clickSound = AssetClip(kClickSound);
  controller.cameraSound = AssetClip(kCameraSound);

  if (SceneManager::Get().FindByName(MusicButton::kMusicObject)) return;  // kept from before
  GameObject& music = scene.CreateObject(MusicButton::kMusicObject);
  auto& player = music.AddComponent<AudioSource>();
  // Clip and loop are set before BackgroundMusicPlayer is added, as its Awake starts this player.
  player.clip = AssetClip(kMusicLoop);
  player.loop = true;
  music.AddComponent<BackgroundMusicPlayer>();
}

void BackgroundMusicPlayer::Awake() {
  SceneManager::Get().DontDestroyOnLoad(gameObject());
  if (!Preferences::HasKey(prefkeys::kMusicOn.name)) Preferences::SetInt(prefkeys::kMusicOn, 1);
  if (auto* player = gameObject().GetComponent<AudioSource>()) {
    player->volume = Preferences::GetInt(prefkeys::kMusicOn, 0) == 1 ? 1.0f : 0.0f;
    // Runs with the music off too: the loop then plays at volume 0.
    player->Play();
  }
}

}  // namespace app
