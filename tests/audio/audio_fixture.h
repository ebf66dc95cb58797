// Shared by the audio tests: a fresh engine session without a display (SDL's dummy sound
// driver, set for every test binary), a private preference store, and small WAV files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/engine_fixture.h"
#include "platform/audio/audio.h"
#include "platform/preferences.h"

namespace audiotest {

// A mono 16-bit WAV of `seconds` of a quiet tone.
inline void WriteWav(const std::filesystem::path& path, double seconds, int rate = 22050) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataBytes = frames * 2;
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 50) * 40));
}

class AudioTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("audio-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Preferences::Open(dir.string());
    platform::Audio::TakePlayed();
  }
  void TearDown() override {
    EngineTest::TearDown();
    platform::Preferences::Close();
    std::filesystem::remove_all(dir);
  }

  std::string Wav(const std::string& name, double seconds) {
    const auto path = dir / (name + ".wav");
    WriteWav(path, seconds);
    return path.string();
  }

  // Runs frames until `done` answers true or `seconds` of real time pass (the mixer plays
  // in real time, also on the dummy driver).
  bool WaitFor(const std::function<bool()>& done, double seconds = 3) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::filesystem::path dir;
};

}  // namespace audiotest
