// A store whose database text encoding is UTF-16 (a valid SQLite file: PRAGMA encoding is
// fixed when the file is created, by whichever program made it). Its text values are kept
// as UTF-16 on disk, two or more bytes a character, so a reader of the raw value bytes sees
// something other than the base64 that was stored. Pictures must still come back exactly.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "storage_fixtures.h"

namespace platform {
namespace {

using storage_test::Noise;
using storage_test::RawDb;
using storage_test::ReadPicture;
using storage_test::TempDir;
using R = Preferences::Base64Read;

class StoreEncodingTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    // Made the way another program would make it: the encoding pragma before any table.
    RawDb raw(DbFile());
    raw.Exec(std::string("PRAGMA encoding='") + GetParam() + "'");
    raw.Exec("CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
    // A picture written by plain SQL as a TEXT value, and a value that only an old or a
    // foreign writer would leave: text with a character outside the base64 alphabet whose
    // UTF-16 bytes are both base64 letters (U+4141 is 0x41 0x41, "AA").
    raw.Exec("INSERT INTO preferences VALUES('ColoringList3', '" + Base64Encode(bySql.data(), bySql.size()) +
             "')");
    std::string foreign = Base64Encode(bySql.data(), 300);
    foreign.replace(8, 1, "\xE4\x85\x81");  // U+4141 in UTF-8
    raw.Exec("INSERT INTO preferences VALUES('foreign', '" + foreign + "')");
    EXPECT_EQ(raw.Text("PRAGMA encoding"), GetParam());
  }
  void TearDown() override { Preferences::Close(); }
  std::string DbFile() const { return tmp / "preferences.db"; }

  TempDir tmp;
  // Over one 64 KiB read piece, with one "=" of padding.
  const std::vector<uint8_t> bySql = Noise(100'000, 1);
};

TEST_P(StoreEncodingTest, PicturesSurviveSavingAndReopening) {
  Preferences::Open(tmp.path());
  ASSERT_TRUE(Preferences::persistent());

  auto [sqlRead, sqlBytes] = ReadPicture("ColoringList3");
  EXPECT_EQ(sqlRead, R::Done) << "a picture written by plain SQL";
  EXPECT_TRUE(sqlBytes == bySql);
  EXPECT_EQ(ReadPicture("foreign").first, R::Invalid) << "not base64, whatever its bytes look like";

  // Lengths that end on and around the read pieces, every padding, and a whole picture.
  const size_t sizes[] = {1, 2, 3, 49152, 49153, 49154, 2'359'296};
  for (size_t n : sizes) {
    const auto picture = Noise(n, static_cast<unsigned>(n));
    Preferences::SetString("Picture" + std::to_string(n), Base64Encode(picture.data(), picture.size()));
  }
  Preferences::Save();
  Preferences::Close();

  Preferences::Open(tmp.path());
  for (size_t n : sizes) {
    SCOPED_TRACE(n);
    const auto picture = Noise(n, static_cast<unsigned>(n));
    auto [read, bytes] = ReadPicture("Picture" + std::to_string(n));
    ASSERT_EQ(read, R::Done);
    EXPECT_TRUE(bytes == picture);
    EXPECT_EQ(Preferences::FindString("Picture" + std::to_string(n)),
              Base64Encode(picture.data(), picture.size()));
  }
  EXPECT_TRUE(ReadPicture("ColoringList3").second == bySql) << "still there after the saves";
  Preferences::Close();

  // Still a UTF-16 store of text values that other tools print as the base64.
  RawDb raw(DbFile());
  EXPECT_EQ(raw.Text("PRAGMA encoding"), GetParam());
  EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key=?1", "ColoringList3"), "text");
  EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key=?1", "Picture2"), "text");
  const auto two = Noise(2, 2);
  EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key=?1", "Picture2"),
            Base64Encode(two.data(), two.size()));
  EXPECT_EQ(raw.Text("SELECT value FROM preferences WHERE key=?1", "ColoringList3"),
            Base64Encode(bySql.data(), bySql.size()));
}

// UTF-8, SQLite's default, for comparison.
INSTANTIATE_TEST_SUITE_P(Encodings, StoreEncodingTest, testing::Values("UTF-8", "UTF-16le", "UTF-16be"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace platform
