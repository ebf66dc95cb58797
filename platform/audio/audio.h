// Sound: clips loaded from files, players attached to scene objects, one global listener
// volume. Everything goes through SDL2_mixer, and only from this folder.
//
// The sound device is opened on first use (loading a clip, playing, setting the listener
// volume) and closed by Engine::Shutdown. A device that cannot be opened is logged once
// and the game goes on silent: every call still keeps its state (volumes, what plays and
// for how long, the list of clips played), so tests and players without a sound card see
// the same game. Main thread only.
//
//   AudioClipPtr click = LoadAudioClip(dir + "/sounds/click.wav");
//   source.PlayOneShot(click);          // overlaps whatever the source already plays
//   AudioListener::SetVolume(0);        // mutes every sound and the music
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace platform {

// Decoded sound data, shared by every player that plays it.
class AudioClip {
 public:
  explicit AudioClip(std::string clipName, std::string sourcePath = "");
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;  // the file name without folder and extension ("click" for sounds/click.wav)
  const std::string& path() const { return path_; }
  double length() const { return length_; }  // seconds

 private:
  friend class AudioSystem;
  std::string path_;
  double length_ = 0;
  void* chunk_ = nullptr;  // Mix_Chunk, in the open device's format; none while silent
  uint64_t session_ = 0;   // the device session chunk_ belongs to (or was last tried in)
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// Loads a WAV (or any format SDL2_mixer decodes) file. Answers nullptr and logs one line
// when the file is missing or cannot be decoded.
AudioClipPtr LoadAudioClip(const std::string& path);
// A clip of `seconds` of silence, with no file behind it (tests, placeholders).
AudioClipPtr MakeSilentClip(std::string name, double seconds);

// A player on a scene object. `Play` plays `clip` on the source's own voice (restarting it);
// `PlayOneShot` plays a clip on a further voice, so one-shot sounds overlap instead of
// cutting each other off. Destroying the source stops everything it plays.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  std::unique_ptr<Component> Clone() const override;  // fields only, not what plays

  AudioClipPtr clip;
  float volume = 1;   // 0..1, multiplied by the listener volume; changes apply within a frame
  bool loop = false;  // for Play: repeat until Stop

  void Play();
  void Stop();             // the own voice and every one-shot of this source
  bool isPlaying() const;  // the own voice (Play) is sounding, or would be on a silent device
  void PlayOneShot(const AudioClipPtr& oneShot);

 private:
  friend class AudioSystem;
  int voice_ = -1;  // index into the voice table of the Play voice; -1: none
  uint64_t voiceSerial_ = 0;
};

// The one listener of the process: its volume scales every sound and the music.
class AudioListener {
 public:
  static float volume();
  static void SetVolume(float v);  // kept as given; the mixer uses it clamped to 0..1
};

// The audio layer as a whole.
class Audio {
 public:
  // The names of the clips started (Play and PlayOneShot, silent or not) since the last
  // call, oldest first. At most kPlayedKeep are kept between calls.
  static std::vector<std::string> TakePlayed();
  static constexpr size_t kPlayedKeep = 1000;

  static bool deviceOpen();  // false before first use and on a silent run
  // Opens the device if not tried yet; answers its driver and format ("pulseaudio driver,
  // 44100 Hz, 2 channels"), or "" when the game plays silent (logged when opening failed).
  static std::string DeviceName();
  static int voicesSounding();  // voices now playing, one-shots included (tests)
  // Once a frame (Engine::Step): applies changed source volumes, frees finished voices.
  static void Update();
  // Engine::Shutdown: stops everything, closes the device; the listener volume returns to 1.
  static void Shutdown();
};

}  // namespace platform
