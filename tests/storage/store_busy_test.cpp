// A store another connection holds locked (another copy of the game saving, a backup tool,
// the sqlite3 shell inside BEGIN EXCLUSIVE). A save that finds it locked keeps its writes,
// reads answer them, and they are written at the next chance: the next Save(), a retry from
// the frame loop a little later, or the save at exit, which waits longer.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/base64.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "storage_fixtures.h"

namespace platform {
namespace {

using storage_test::Logged;
using storage_test::RawDb;
using storage_test::TempDir;

std::string NoiseBase64(size_t n, unsigned seed) {
  const std::vector<uint8_t> v = storage_test::Noise(n, seed);
  return Base64Encode(v.data(), v.size());
}

class StoreBusyTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    Files::SetDataDir(tmp / "default-data");
    Preferences::Open(tmp.path());
    Preferences::SetString("gone", "AAAA");
    Preferences::SetInt("counter", 1);
    Preferences::Save();
  }
  void TearDown() override {
    Preferences::Close();
    Files::SetDataDir("");
  }
  std::string DbFile() const { return tmp / "preferences.db"; }
  // The committed value of `key` as another connection sees it.
  std::string Committed(const std::string& key) {
    return RawDb(DbFile()).Text("SELECT value FROM preferences WHERE key=?1", key);
  }
  // Writes a picture and more while `other` holds the store, and saves.
  void SaveWhileLocked(RawDb& other) {
    other.Exec("BEGIN EXCLUSIVE");
    Preferences::SetString("ColoringList1", picture);
    Preferences::SetInt("counter", 2);
    Preferences::DeleteKey("gone");
    Preferences::Save();
    EXPECT_TRUE(Logged("locked")) << "the log says why the save waits";
  }
  void ExpectAllWritten() {
    EXPECT_TRUE(Committed("ColoringList1") == picture);
    EXPECT_EQ(Committed("counter"), "2");
    EXPECT_EQ(RawDb(DbFile()).Text("SELECT count(*) FROM preferences WHERE key='gone'"), "0");
    Preferences::Close();
    Preferences::Open(tmp.path());
    EXPECT_TRUE(Preferences::FindString("ColoringList1") == picture);
    EXPECT_EQ(Preferences::FindInt("counter"), 2);
    EXPECT_FALSE(Preferences::HasKey("gone"));
  }

  TempDir tmp;
  const std::string picture = NoiseBase64(2'359'296, 5);
};

TEST_F(StoreBusyTest, ALockedSaveKeepsItsWritesForTheNextSave) {
  RawDb other(DbFile());
  SaveWhileLocked(other);

  // Until they are written, reads answer the kept writes.
  EXPECT_TRUE(Preferences::FindString("ColoringList1") == picture);
  EXPECT_EQ(Preferences::FindInt("counter"), 2);
  EXPECT_FALSE(Preferences::HasKey("gone"));
  EXPECT_EQ(Preferences::FindString("gone"), std::nullopt);
  std::vector<uint8_t> decoded;
  const auto read = Preferences::ReadBase64("ColoringList1", [&](size_t n) {
    decoded.resize(n);
    return decoded.data();
  });
  EXPECT_EQ(read, Preferences::Base64Read::Done);
  EXPECT_TRUE(Base64Encode(decoded.data(), decoded.size()) == picture);
  EXPECT_EQ(Committed("counter"), "1") << "nothing written while the lock is held";

  // Still locked: another save keeps them too.
  Preferences::Save();
  EXPECT_EQ(Preferences::FindInt("counter"), 2);

  other.Exec("COMMIT");
  Preferences::Save();
  ExpectAllWritten();
}

TEST_F(StoreBusyTest, TheFrameLoopRetriesALittleLater) {
  Engine::InitWithoutDevice();
  RawDb other(DbFile());
  SaveWhileLocked(other);
  // Retries while the lock is still held find it busy and keep waiting.
  for (double t = 0; t < 3 * Preferences::kRetrySeconds; t += 0.1) Engine::Step(0.1);
  EXPECT_EQ(Committed("counter"), "1");

  other.Exec("COMMIT");
  Engine::Step(0.1);
  for (double t = 0; t < Preferences::kRetrySeconds + 0.1; t += 0.1) Engine::Step(0.1);
  EXPECT_TRUE(Logged("are written now")) << "the log says the kept writes are saved";
  Engine::Shutdown();
  ExpectAllWritten();
}

TEST_F(StoreBusyTest, TheSaveAtExitWaitsForTheLock) {
  RawDb other(DbFile());
  SaveWhileLocked(other);
  // Held until just before the exit, and a moment into it.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Exec("COMMIT");
  });
  Preferences::SaveAtExit();
  release.join();
  ExpectAllWritten();
}

}  // namespace
}  // namespace platform
