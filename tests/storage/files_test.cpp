// Folders from the environment, folder creation, and whole-file writes and reads.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/log.h"
#include "storage_fixtures.h"

namespace platform {
namespace {

using storage_test::NamesStartingWith;
using storage_test::ReadWhole;
using storage_test::ScopedEnv;
using storage_test::TempDir;
using storage_test::WriteWhole;

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Files::SetDataDir("");
    Files::SetTemporaryCachePath("");
    Files::SetAssetDir("");
  }
  TempDir tmp;
};

struct FolderCase {
  const char* why;
  const char* xdg;   // the XDG variable under the temp folder; "./x" literally; null: unset
  bool home;         // HOME set to the temp folder
  const char* want;  // expected path under the temp folder; "./x": as given (working dir)
};

// Runs `get` with the environment of each case, from inside the temp folder so that the
// last-resort relative folder lands there too.
void CheckFolderCases(const TempDir& tmp, const char* variable, const std::vector<FolderCase>& cases,
                      void (*reset)(const std::string&), const std::string& (*get)()) {
  auto oldCwd = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::optional<std::string> xdg;
    if (c.xdg) xdg = std::string_view(c.xdg).starts_with("./") ? std::string(c.xdg) : tmp / c.xdg;
    ScopedEnv xdgEnv(variable, xdg);
    ScopedEnv homeEnv("HOME", c.home ? std::optional<std::string>(tmp.path()) : std::nullopt);
    reset("");
    bool relative = std::string_view(c.want).starts_with("./");
    EXPECT_EQ(get(), relative ? std::string(c.want) : tmp / c.want);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / (relative ? c.want + 2 : c.want)));
  }
  std::filesystem::current_path(oldCwd);
}

TEST_F(FilesTest, DataDirFollowsTheXdgRules) {
  CheckFolderCases(tmp, "XDG_DATA_HOME",
                   {
                       {"xdg set", "xdg", true, "xdg/coloring-book"},
                       {"xdg set, no home", "xdg", false, "xdg/coloring-book"},
                       {"xdg unset", nullptr, true, ".local/share/coloring-book"},
                       {"xdg relative is ignored", "./rel", true, ".local/share/coloring-book"},
                       {"nothing set", nullptr, false, "./coloring-book-data"},
                   },
                   &Files::SetDataDir, &Files::DataDir);
}

TEST_F(FilesTest, CachePathFollowsTheXdgRules) {
  CheckFolderCases(tmp, "XDG_CACHE_HOME",
                   {
                       {"xdg set", "xdg", true, "xdg/coloring-book"},
                       {"xdg unset", nullptr, true, ".cache/coloring-book"},
                       {"nothing set", nullptr, false, "./coloring-book-cache"},
                   },
                   &Files::SetTemporaryCachePath, &Files::TemporaryCachePath);
}

TEST_F(FilesTest, SetFoldersWinAndAreCreatedOnFirstUse) {
  Files::SetDataDir(tmp / "given/data");
  EXPECT_FALSE(std::filesystem::exists(tmp / "given"));
  EXPECT_EQ(Files::DataDir(), tmp / "given/data");
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "given/data"));

  EXPECT_EQ(Files::AssetDir(), "");
  Files::SetAssetDir(tmp / "assets");
  EXPECT_EQ(Files::AssetDir(), tmp / "assets");
}

TEST_F(FilesTest, MakeDirs) {
  EXPECT_TRUE(Files::MakeDirs(tmp / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/c"));
  EXPECT_TRUE(Files::MakeDirs(tmp / "a/b/c"));  // already there

  WriteWhole(tmp / "plain", "x");
  Log::ClearCaptured();
  EXPECT_FALSE(Files::MakeDirs(tmp / "plain"));
  EXPECT_FALSE(Files::MakeDirs(tmp / "plain/below"));
  EXPECT_FALSE(Files::MakeDirs(""));
  EXPECT_EQ(Log::captured().size(), 2u);
}

TEST_F(FilesTest, WriteThenReadBytes) {
  std::vector<uint8_t> big(3'000'017);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 131 + (i >> 12));
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0, 1, 255}, big}) {
    SCOPED_TRACE(bytes.size());
    ASSERT_TRUE(Files::WriteBytes(tmp / "f.bin", bytes.data(), bytes.size()));
    EXPECT_EQ(Files::ReadBytes(tmp / "f.bin"), bytes);
  }
  // The temporary files are gone; only the target is left.
  EXPECT_EQ(NamesStartingWith(tmp.path(), ""), std::vector<std::string>{"f.bin"});
}

// The new bytes arrive by rename: a reader that opened the old file keeps reading the old
// bytes, never a half-written mix.
TEST_F(FilesTest, WriteBytesReplacesTheFileInsteadOfRewritingIt) {
  WriteWhole(tmp / "f.bin", "old content");
  int fd = ::open((tmp / "f.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string fresh = "new";
  ASSERT_TRUE(Files::WriteBytes(tmp / "f.bin", reinterpret_cast<const uint8_t*>(fresh.data()), fresh.size()));
  char buffer[32] = {};
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "old content");
  EXPECT_EQ(ReadWhole(tmp / "f.bin"), "new");
}

TEST_F(FilesTest, FailuresAnswerEmptyAndLog) {
  const uint8_t byte = 1;
  EXPECT_FALSE(Files::WriteBytes(tmp / "missing/f.bin", &byte, 1));
  EXPECT_FALSE(Files::ReadBytes(tmp / "missing.bin"));
  EXPECT_FALSE(Files::ReadBytes(tmp.path()));  // a folder
  EXPECT_EQ(Log::captured().size(), 3u);
  ASSERT_FALSE(Log::captured().empty());
  EXPECT_NE(Log::captured()[0].find(tmp / "missing/f.bin"), std::string::npos) << Log::captured()[0];
}

}  // namespace
}  // namespace platform
