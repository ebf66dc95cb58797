/*
 * Plays clips through SDL_mixer, or only keeps time for them when no device opens, so that callers
 * see sounds start and end either way. An AudioSource asks the shared AudioSystem for a voice and
 * remembers its index and serial number, which together tell whether that voice is still its own.
 * The device is opened on first need. Audio::Update has to run regularly to pass volume changes to
 * the mixer and release finished voices, and Shutdown ends the session so that a later use can
 * open the device afresh.
 */
#include "platform/audio/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <set>

#include "platform/log.h"

namespace platform {

// The voice table and the device. Voice i is mixer channel i. A voice whose clip has no
// decoded data (no device, or a silent clip) is "timed": it counts as sounding for the
// clip's length, or until stopped when looping, so the bookkeeping matches a real device.
class AudioSystem {
 public:
  static constexpr int kVoices = 24;

  struct Voice {
    // Null marks a free voice. The pointer is not owning, so a source must clear its voices before
    // it dies.
    AudioSource* owner = nullptr;
    AudioClipPtr clip;  // kept alive while it plays
    // Tells this sound from later ones on the same voice.
    uint64_t serial = 0;
    bool loop = false;
    bool timed = false;
    double endsAt = 0;       // timed voices, on Now()
    int appliedVolume = -1;  // mixer units last given to the channel
  };

  // Never destroyed: sources and clips held by other statics may die after it at exit.
  static AudioSystem& Get() {
    static AudioSystem& system = *new AudioSystem;
    return system;
  }

  bool EnsureDevice() {
    if (attempted_) return open_;
    // Set before trying, so a failure is remembered and not retried and logged on each sound until
    // Shutdown.
    attempted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silent");
      return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
      Log::Info(std::string("Audio: no sound device (") + Mix_GetError() + "); playing silent");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(kVoices);
    // Asks for the format really in use, which ChunkSeconds needs to turn bytes into seconds.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    open_ = true;
    // Applies a listener volume chosen before the device was open; open_ must be set first, as
    // ApplyListener tests it.
    ApplyListener();
    return true;
  }

  bool open() const { return open_; }

  std::string Describe() {
    if (!EnsureDevice()) return "";
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string(driver ? driver : "unknown") + " driver, " + std::to_string(frequency_) + " Hz, " +
           std::to_string(channels_) + (channels_ == 1 ? " channel" : " channels");
  }

  // Decoded data for `clip` in this session's device format, loading it again after a
  // device change. False: the clip plays timed.
  bool EnsureChunk(AudioClip& clip) {
    if (!EnsureDevice()) return false;
    // The session number allows one load per clip and session, so a file that fails to decode is
    // not read again on every play. A clip without a path is never loaded.
    if (!clip.chunk_ && !clip.path_.empty() && clip.session_ != session_) {
      clip.session_ = session_;
      clip.chunk_ = Mix_LoadWAV(clip.path_.c_str());
    }
    return clip.chunk_ != nullptr;
  }

  static void SetLength(AudioClip& clip, double seconds) { clip.length_ = seconds; }

  AudioClipPtr Load(const std::string& path) {
    auto clip = std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(), path);
    if (EnsureDevice()) {
      clip->session_ = session_;
      clip->chunk_ = Mix_LoadWAV(path.c_str());
      if (!clip->chunk_) {
        Log::Info("Audio: cannot load '" + path + "': " + Mix_GetError());
        return nullptr;
      }
      clip->length_ = ChunkSeconds(clip->chunk_);
      return clip;
    }
    // Silent: read the file anyway, so a missing or broken file is reported the same way
    // and the clip knows its length.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &bytes)) {
      Log::Info("Audio: cannot load '" + path + "': " + SDL_GetError());
      return nullptr;
    }
    // For 44100 Hz, two channels and 16 bits this is 176400, so 88200 bytes last half a second.
    const double bytesPerSecond = double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    clip->length_ = bytesPerSecond > 0 ? bytes / bytesPerSecond : 0;
    SDL_FreeWAV(buffer);
    return clip;
  }

  double ChunkSeconds(const void* chunk) const {
    const auto* c = static_cast<const Mix_Chunk*>(chunk);
    // Uses the device's format, not the file's, because Mix_LoadWAV converts the samples on
    // loading.
    const double bytesPerSecond = double(frequency_) * channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
    return bytesPerSecond > 0 ? c->alen / bytesPerSecond : 0;
  }

  void FreeChunk(AudioClip& clip) {
    if (!clip.chunk_) return;
    Mix_FreeChunk(static_cast<Mix_Chunk*>(clip.chunk_));  // halts channels still playing it
    clip.chunk_ = nullptr;
  }

  // Every living clip is listed here, so that Shutdown can free decoded data even when the clip
  // itself lives on.
  void Register(AudioClip* clip) { clips_.insert(clip); }
  void Unregister(AudioClip* clip) { clips_.erase(clip); }

  static double Now() {
    using namespace std::chrono;
    // A steady clock, so a change of the system time cannot cut or stretch a timed sound.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }

  bool Sounding(int i) const {
    const Voice& v = voices_[i];
    if (!v.owner) return false;
    if (v.timed) return v.loop || Now() < v.endsAt;
    return open_ && Mix_Playing(i);
  }

  // Starts `clip` on a free voice for `owner`; answers the voice, or -1 when all are busy.
  int Start(AudioSource& owner, const AudioClipPtr& clip, bool loop) {
    // Recorded before a voice is sought, so a sound dropped for lack of one is listed too.
    Record(clip->name);
    int i = 0;
    while (i < kVoices && Sounding(i)) ++i;
    if (i == kVoices) {
      if (!warnedFull_) Log::Info("Audio: every voice is busy; a sound was dropped");
      warnedFull_ = true;
      return -1;
    }
    // The voice found may still hold a finished sound that Update has not yet released.
    Clear(i);
    Voice& v = voices_[i];
    v.owner = &owner;
    v.clip = clip;
    v.serial = ++serial_;
    v.loop = loop;
    // Timed until the mixer accepts the sound: a missing chunk or a refused channel leaves it so.
    v.timed = true;
    if (EnsureChunk(*clip)) {
      v.appliedVolume = MixerVolume(owner.volume);
      // Set before playing, since the channel keeps the volume of its previous sound.
      Mix_Volume(i, v.appliedVolume);
      v.timed = Mix_PlayChannel(i, static_cast<Mix_Chunk*>(clip->chunk_), loop ? -1 : 0) < 0;
    }
    if (v.timed) v.endsAt = Now() + clip->length();
    return i;
  }

  void Clear(int i) {
    Voice& v = voices_[i];
    // Halts before the reset below, which may drop the last reference to the clip and with it the
    // samples being played.
    if (open_ && !v.timed && v.owner) Mix_HaltChannel(i);
    v = Voice{};
  }

  uint64_t Serial(int i) const { return voices_[i].serial; }

  bool Owns(const AudioSource& s, int i, uint64_t serial) const {
    // If a source's sound had voice 3 with serial 7 and its one-shot now has voice 3 with serial
    // 8, the owner matches but the serial does not.
    return i >= 0 && i < kVoices && voices_[i].owner == &s && voices_[i].serial == serial;
  }

  // Goes by owner alone, so one-shots are stopped as well.
  void StopAll(const AudioSource& s) {
    for (int i = 0; i < kVoices; ++i)
      if (voices_[i].owner == &s) Clear(i);
  }

  int SoundingCount() const {
    int n = 0;
    for (int i = 0; i < kVoices; ++i) n += Sounding(i);
    return n;
  }

  void Update() {
    for (int i = 0; i < kVoices; ++i) {
      Voice& v = voices_[i];
      if (!v.owner) continue;
      if (!Sounding(i)) {
        Clear(i);  // drops the clip reference of a finished sound
        continue;
      }
      const int want = MixerVolume(v.owner->volume);
      // The mixer is called only when the volume in its own units has changed.
      if (!v.timed && want != v.appliedVolume) Mix_Volume(i, want);
      v.appliedVolume = want;
    }
  }

  // Clamps, then truncates to mixer units: 0.5 becomes 64 of 128.
  static int MixerVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME); }

  void ApplyListener() {
    if (open_) Mix_MasterVolume(MixerVolume(listener_));
  }

  void Record(const std::string& name) {
    played_.push_back(name);
    while (played_.size() > Audio::kPlayedKeep) played_.pop_front();
  }

  void Shutdown() {
    // Comes before the loop over clips_: clearing a voice may destroy a clip, which removes itself
    // from that set.
    for (int i = 0; i < kVoices; ++i) Clear(i);
    if (open_) {
      // The chunks go before the mixer closes.
      for (AudioClip* clip : clips_) FreeChunk(*clip);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    open_ = attempted_ = warnedFull_ = false;
    // Makes surviving clips count as not yet loaded, so EnsureChunk reads their files again at the
    // next play.
    ++session_;
    listener_ = 1;
    played_.clear();
  }

  float listener_ = 1;
  std::deque<std::string> played_;
  uint64_t session_ = 1;

 private:
  Voice voices_[kVoices];
  std::set<AudioClip*> clips_;
  bool attempted_ = false, open_ = false, warnedFull_ = false;
  uint64_t serial_ = 0;
  int frequency_ = 0, channels_ = 0;
  Uint16 format_ = 0;
};

// ---- clips ----

AudioClip::AudioClip(std::string clipName, std::string sourcePath)
    : name(std::move(clipName)), path_(std::move(sourcePath)) {
  AudioSystem::Get().Register(this);
}

AudioClip::~AudioClip() {
  AudioSystem& sys = AudioSystem::Get();
  sys.Unregister(this);
  sys.FreeChunk(*this);
}

AudioClipPtr LoadAudioClip(const std::string& path) { return AudioSystem::Get().Load(path); }

AudioClipPtr MakeSilentClip(std::string name, double seconds) {
  auto clip = std::make_shared<AudioClip>(std::move(name));
  AudioSystem::SetLength(*clip, seconds);
  return clip;
}

// ---- sources ----

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { AudioSystem::Get().StopAll(*this); }

std::unique_ptr<Component> AudioSource::Clone() const {
  // Copies the settings only; the copy owns no voice and starts silent.
  auto copy = std::make_unique<AudioSource>();
  copy->clip = clip;
  copy->volume = volume;
  copy->loop = loop;
  return copy;
}

void AudioSource::Play() {
  AudioSystem& sys = AudioSystem::Get();
  // Cuts this source's earlier Play but leaves its one-shots sounding. It happens even when clip
  // is null, so Play then acts as a stop.
  if (sys.Owns(*this, voice_, voiceSerial_)) sys.Clear(voice_);
  voice_ = -1;
  if (!clip) return;
  voice_ = sys.Start(*this, clip, loop);
  if (voice_ >= 0) voiceSerial_ = sys.Serial(voice_);
}

void AudioSource::Stop() {
  AudioSystem::Get().StopAll(*this);
  voice_ = -1;
}

bool AudioSource::isPlaying() const {
  const AudioSystem& sys = AudioSystem::Get();
  return sys.Owns(*this, voice_, voiceSerial_) && sys.Sounding(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot) {
  // The voice is not remembered, so isPlaying does not report it and a later Play does not cut it;
  // Stop still does.
  if (oneShot) AudioSystem::Get().Start(*this, oneShot, false);
}

// ---- listener and the layer ----

float AudioListener::volume() { return AudioSystem::Get().listener_; }

void AudioListener::SetVolume(float v) {
  AudioSystem& sys = AudioSystem::Get();
  // Kept unclamped for volume(); only the value given to the mixer is limited.
  sys.listener_ = v;
  sys.EnsureDevice();
  sys.ApplyListener();
}

std::vector<std::string> Audio::TakePlayed() {
  auto& played = AudioSystem::Get().played_;
  std::vector<std::string> out(played.begin(), played.end());
  played.clear();
  return out;
}

bool Audio::deviceOpen() { return AudioSystem::Get().open(); }
// Unlike deviceOpen, this opens the device if that has not been tried yet.
std::string Audio::DeviceName() { return AudioSystem::Get().Describe(); }
int Audio::voicesSounding() { return AudioSystem::Get().SoundingCount(); }
void Audio::Update() { AudioSystem::Get().Update(); }
void Audio::Shutdown() { AudioSystem::Get().Shutdown(); }

}  // namespace platform
