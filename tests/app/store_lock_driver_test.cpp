// End to end: the game stores a picture while another program holds its preference store
// locked, and the picture is still there after the game has ended.
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "driver_fixture.h"

namespace {

using StoreLockDriverTest = GameRunTest;

TEST_F(StoreLockDriverTest, APictureStoredWhileTheStoreIsLockedIsWrittenByTheExit) {
  ASSERT_EQ(Run("frames 1\n").status, 0) << "a first run makes the store";
  const auto data = dir / "data";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data / "preferences.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The lock is let go once the game has said that its save is waiting: during the rest of
  // the game's frames or the save at its exit. Bounded, so that a game that never says so
  // still ends the test.
  std::thread release([&] {
    for (int i = 0; i < 1000; ++i) {
      const std::string log = ReadText(data / "coloring-book.log");
      if (log.find("preference store is busy") != std::string::npos ||
          log.find("cannot save preferences") != std::string::npos)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  RunResult stored =
      Run("picture ColoringList1 -1\nscene PaintScene\nframes 1\n"
          "call DrawCircle 500 300\nframes 1\ncall OnHomeButtonClicked\nframes 1\n");
  release.join();
  sqlite3_close(other);
  ASSERT_EQ(stored.status, 0) << stored.err;

  RunResult after = Run("prefs-get ColoringList1\n");
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(Lines(after.out).at(0).size(), 3145728u) << "the picture was written";
  const std::string log = ReadText(data / "coloring-book.log");
  EXPECT_NE(log.find("preference store is busy"), std::string::npos) << log;
  EXPECT_NE(log.find("are written now"), std::string::npos) << log;
}

}  // namespace
