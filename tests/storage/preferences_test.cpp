// The preference store: values and types, what Save() makes durable, the file SQLite
// leaves behind, and what happens to broken or unwritable stores.
#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>

#include "platform/files.h"
#include "platform/log.h"
#include "storage_fixtures.h"

namespace platform {
namespace {

using storage_test::Logged;
using storage_test::NamesStartingWith;
using storage_test::RawDb;
using storage_test::ReadWhole;
using storage_test::TempDir;
using storage_test::WriteWhole;

// Each test gets a store in its own temporary folder. `tmp` is a member, so it is destroyed only
// after TearDown has closed the store inside it.
class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    Files::SetDataDir(tmp / "default-data");  // a lazy open must never reach the real home
    Preferences::Open(tmp.path());
  }
  // The store is closed while the data folder still points below `tmp`; only then is that setting
  // cleared.
  void TearDown() override {
    Preferences::Close();
    Files::SetDataDir("");
  }
  std::string DbFile() const { return tmp / "preferences.db"; }
  // Close drops whatever was not saved, so what a test reads after this call comes from the file
  // and not from an open transaction.
  void Reopen() {
    Preferences::Close();
    Preferences::Open(tmp.path());
  }

  TempDir tmp;
};

TEST_F(PreferencesTest, IntsAndStringsAreStoredReadAndDeleted) {
  EXPECT_FALSE(Preferences::HasKey("n"));
  EXPECT_EQ(Preferences::GetInt("n", 7), 7);
  EXPECT_EQ(Preferences::FindInt("n"), std::nullopt);
  EXPECT_EQ(Preferences::GetString("s", "dflt"), "dflt");

  for (int value : {0, 42, -5, INT_MIN, INT_MAX}) {
    Preferences::SetInt("n", value);
    EXPECT_EQ(Preferences::FindInt("n"), value);  // read back before any Save()
  }
  // 3,145,728 characters is the Base64 length of a 1024 x 576 picture with 4 bytes per pixel:
  // 2,359,296 / 3 * 4.
  std::string big(3'145'728, 'Q');
  big[1234] = '+';
  // The third value holds a zero byte and is built with an explicit length of 3. It comes back
  // whole only if strings are stored and read by length and not up to the first zero.
  for (const std::string& value : {std::string(""), std::string("héllo ✓"), std::string("a\0b", 3), big}) {
    Preferences::SetString("s", value);
    EXPECT_EQ(Preferences::FindString("s"), value);
  }
  EXPECT_TRUE(Preferences::HasKey("s"));  // an empty string is a value, not an absence
  // The loop ended on the big string, so the empty one is written again before HasKey is asked
  // about it.
  Preferences::SetString("s", "");
  EXPECT_TRUE(Preferences::HasKey("s"));

  Preferences::DeleteKey("n");
  EXPECT_FALSE(Preferences::HasKey("n"));
  EXPECT_EQ(Preferences::GetInt("n", -1), -1);
  Preferences::DeleteKey("never-there");  // harmless
  EXPECT_TRUE(Preferences::persistent());
  EXPECT_EQ(Preferences::path(), DbFile());
}

// A typed key and its plain name must reach the same entry. The names are what the file holds, so
// changing one would leave values already stored under the old name out of reach.
TEST_F(PreferencesTest, TypedKeysUseTheirNames) {
  Preferences::SetInt(prefkeys::kTheme, 3);
  EXPECT_EQ(Preferences::GetInt("Theme"), 3);
  Preferences::SetString(prefkeys::kUnchosenPicture, "abcd");
  EXPECT_EQ(Preferences::FindString("0"), "abcd");
  EXPECT_EQ(prefkeys::PictureKey(12), "ColoringList12");
  EXPECT_EQ(prefkeys::PictureKey(0), "ColoringList0");
}

// Nothing is converted between types: the text "5" is not found as an int, nor the int 5 as a
// string. HasKey looks only at the key, so it says yes while a Find of the wrong type says no.
TEST_F(PreferencesTest, AValueOfTheOtherTypeAnswersAbsent) {
  Preferences::SetInt("int", 5);
  Preferences::SetString("text", "5");
  EXPECT_EQ(Preferences::FindString("int"), std::nullopt);
  EXPECT_EQ(Preferences::GetString("int", "d"), "d");
  EXPECT_EQ(Preferences::FindInt("text"), std::nullopt);
  EXPECT_EQ(Preferences::GetInt("text", -1), -1);
  EXPECT_TRUE(Preferences::HasKey("int"));
  EXPECT_TRUE(Preferences::HasKey("text"));
  // Rewriting a key with the other type replaces it.
  Preferences::SetString("int", "now text");
  EXPECT_EQ(Preferences::FindInt("int"), std::nullopt);
  EXPECT_EQ(Preferences::FindString("int"), "now text");
}

TEST_F(PreferencesTest, SaveMakesWritesDurableAndCloseDropsTheRest) {
  Preferences::SetInt("saved", 1);
  Preferences::SetString("picture", "AAAA");
  Preferences::SetInt("deleted", 9);
  Preferences::Save();
  // From here on nothing is saved before Reopen, so all three changes must be undone: "saved" goes
  // back from 2 to 1, "unsaved" vanishes and "deleted" returns with 9.
  Preferences::SetInt("saved", 2);
  Preferences::SetInt("unsaved", 3);
  Preferences::DeleteKey("deleted");
  Reopen();
  EXPECT_EQ(Preferences::FindInt("saved"), 1);
  EXPECT_EQ(Preferences::FindString("picture"), "AAAA");
  EXPECT_FALSE(Preferences::HasKey("unsaved"));
  EXPECT_EQ(Preferences::FindInt("deleted"), 9);

  // Opening another folder closes the old store the same way.
  Preferences::SetInt("unsaved", 4);
  Preferences::Open(tmp / "elsewhere");
  EXPECT_FALSE(Preferences::HasKey("saved"));
  Preferences::Open(tmp.path());
  EXPECT_FALSE(Preferences::HasKey("unsaved"));

  // A deletion needs Save just as a write does; the same call without one was undone above.
  Preferences::DeleteKey("deleted");
  Preferences::Save();
  Preferences::Save();  // nothing to commit
  Reopen();
  EXPECT_FALSE(Preferences::HasKey("deleted"));
}

TEST_F(PreferencesTest, FirstUseWithoutOpenUsesTheDataFolder) {
  // SetUp has already opened a store in `tmp`. Without this Close, SetInt would write there and
  // the new data folder would not be used.
  Preferences::Close();
  Files::SetDataDir(tmp / "data");
  Preferences::SetInt("x", 11);
  Preferences::Save();
  EXPECT_EQ(Preferences::path(), tmp / "data/preferences.db");
  // RawDb reads through its own connection, so it sees the value only because Save has committed
  // it.
  EXPECT_EQ(RawDb(tmp / "data/preferences.db").Text("SELECT value FROM preferences WHERE key='x'"), "11");
}

TEST_F(PreferencesTest, TheFileHoldsTypedValuesInAWalDatabase) {
  std::string picture(3'145'728, 'A');
  picture.replace(100, 8, "Zm9vYmFy");
  Preferences::SetString("0", picture);
  Preferences::SetInt("Theme", 4);
  Preferences::Save();
  {
    // Seen from a second connection while the game still has the store open.
    RawDb raw(DbFile());
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key=?1", "0"), "text");
    EXPECT_EQ(raw.Text("SELECT typeof(value) FROM preferences WHERE key=?1", "Theme"), "integer");
    EXPECT_EQ(raw.Text("SELECT typeof(key) FROM preferences WHERE key=?1", "Theme"), "text");
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of three million
    // characters.
    EXPECT_TRUE(raw.Text("SELECT value FROM preferences WHERE key='0'") == picture);
    // SQLite keeps the journal mode and the page size in the database file, so a second connection
    // reports what the store chose.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("PRAGMA page_size"), std::to_string(Preferences::kDefaultPageSize));
    // SQLite keeps the text of the CREATE statement, so this pins it to the letter. `value` is
    // declared without a type, which is why SQLite leaves integers and texts as they were given.
    EXPECT_EQ(raw.Text("SELECT sql FROM sqlite_schema WHERE name='preferences'"),
              "CREATE TABLE preferences(key TEXT PRIMARY KEY, value)");
  }
  Preferences::Close();
  EXPECT_EQ(RawDb(DbFile()).Text("PRAGMA synchronous"), "2");  // a fresh connection: FULL is ours to set
}

// SQLite's default checkpoint interval is 1000 pages, which with 64 KiB pages lets the
// -wal file grow to 64 MB beside a few pictures.
TEST_F(PreferencesTest, TheLogStaysSmallOverManyPictureSaves) {
  std::string picture(3'145'728, 'A');
  for (int i = 0; i < 25; ++i) {
    // New content on every page: SQLite skips rewriting overflow pages that did not change.
    std::fill(picture.begin(), picture.end(), static_cast<char>('A' + i));
    // Three keys are overwritten in turn. A key's previous picture is three letters back, so each
    // save really writes about 3 MiB.
    Preferences::SetString(prefkeys::PictureKey(i % 3), picture);
    Preferences::Save();
  }
  // The 25 saves write about 75 MiB in all, so the log stays below 32 MiB only if it is
  // checkpointed and reused on the way. It is measured with the store open, because SQLite
  // normally deletes the log when the last connection closes.
  EXPECT_LT(std::filesystem::file_size(DbFile() + "-wal"), 32u << 20);
}

TEST_F(PreferencesTest, PageSizeAppliesOnlyToANewFile) {
  Preferences::Close();
  // SetUp's Open has already made a file with the default page size, so it has to go before 4096
  // can take effect.
  std::filesystem::remove(DbFile());
  Preferences::Open(tmp.path(), 4096);
  Preferences::SetInt("k", 1);
  Preferences::Save();
  // The file already has 4096-byte pages. Asking for 65536 must neither fail nor lose the value,
  // and the size found at the end is still 4096.
  Preferences::Open(tmp.path(), 65536);
  EXPECT_EQ(Preferences::FindInt("k"), 1);
  Preferences::Close();
  EXPECT_EQ(RawDb(DbFile()).Text("PRAGMA page_size"), "4096");
}

// SQLite takes a file of zero bytes for an empty database, so the store must fill it in place and
// not move it aside.
TEST_F(PreferencesTest, AnEmptyFileIsAFreshStoreNotABrokenOne) {
  Preferences::Close();
  std::filesystem::remove(DbFile());
  WriteWhole(DbFile(), "");
  Preferences::Open(tmp.path());
  Preferences::SetInt("k", 1);
  Preferences::Save();
  EXPECT_TRUE(Preferences::persistent());
  EXPECT_TRUE(NamesStartingWith(tmp.path(), "preferences.db.broken").empty());
}

// A real store file written with SQLite, with `sql` run on it, read back as bytes.
std::string MakeDbFile(const TempDir& tmp, const std::string& sql) {
  std::string file = tmp / "maker.db";
  std::filesystem::remove(file);
  {
    // The inner block closes this connection before the file is read, so the bytes are those of a
    // finished database.
    RawDb raw(file);
    // SQLite applies a page size only while the database is still empty, so this comes before
    // `sql` creates anything.
    raw.Exec("PRAGMA page_size=4096");
    raw.Exec(sql);
  }
  std::string bytes = ReadWhole(file);
  std::filesystem::remove(file);
  return bytes;
}

TEST_F(PreferencesTest, ABrokenStoreIsMovedAsideIntactAndAFreshOneStarts) {
  std::mt19937 rng(5);
  std::string noise(65536, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  // 400 rows of 500 characters make about 200,000 bytes, so the table spreads over many 4096-byte
  // pages. Page 1 with the header stays intact in the damaged copy, and the fault shows only when
  // the table itself is read.
  std::string tree = MakeDbFile(tmp,
                                "CREATE TABLE preferences(key TEXT PRIMARY KEY, value);"
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<400)"
                                " INSERT INTO preferences SELECT 'k'||i, printf('%.500c', 'x') FROM n;");
  std::string damagedTree = tree;
  damagedTree.replace(4096, 4096, std::string(4096, '\xFF'));  // page 2: the table's root
  // The cases go from files that are no database at all to sound databases whose `preferences` has
  // the wrong shape. The last one adds a log file, which has to move together with its database.
  struct Case {
    const char* why;
    std::string file;
    std::string wal;  // written beside it when not empty
  } cases[] = {
      {"text", std::string(2000, 'z') + "this is not a database", ""},
      {"random bytes", noise, ""},
      {"sqlite header, then noise", std::string("SQLite format 3\0", 16) + noise, ""},
      {"damaged b-tree", damagedTree, ""},
      {"table with other columns",
       MakeDbFile(tmp, "CREATE TABLE preferences(a, b); INSERT INTO preferences VALUES(1,2)"), ""},
      {"a view of that name", MakeDbFile(tmp, "CREATE VIEW preferences AS SELECT 1 AS key, 2 AS value"), ""},
      {"noise with a log beside it", noise, "a write-ahead log that belongs to the noise"},
  };
  ASSERT_GT(tree.size(), 8192u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Preferences::Close();
    // The prefix also matches the -wal and -shm files and the broken files of the case before, so
    // `broken[0]` below can only come from this case.
    for (const auto& name : NamesStartingWith(tmp.path(), "preferences.db"))
      std::filesystem::remove(tmp / name);
    WriteWhole(DbFile(), c.file);
    if (!c.wal.empty()) WriteWhole(DbFile() + "-wal", c.wal);
    Log::ClearCaptured();

    Preferences::Open(tmp.path());
    EXPECT_TRUE(Preferences::persistent());
    // The damaged tree was made with a key "k1", so finding it here would mean that old content
    // had reached the fresh store.
    EXPECT_FALSE(Preferences::HasKey("k1"));
    EXPECT_TRUE(Logged(DbFile())) << (Log::captured().empty() ? "" : Log::captured()[0]);
    // The renamed file sorts first, then its -shm (made by SQLite) and -wal companions.
    auto broken = NamesStartingWith(tmp.path(), "preferences.db.broken-");
    // Stops the test here when nothing was moved aside, since the next lines index `broken[0]`.
    ASSERT_FALSE(broken.empty());
    EXPECT_TRUE(ReadWhole(tmp / broken[0]) == c.file);
    EXPECT_EQ(ReadWhole(tmp / (broken[0] + "-wal")), c.wal);
    // The replacement has to be a lasting store: the value must survive a close and a second open
    // of the same file.
    Preferences::SetInt("k1", 1);
    Preferences::Save();
    Reopen();
    EXPECT_EQ(Preferences::FindInt("k1"), 1);
  }
}

TEST_F(PreferencesTest, TwoBreakagesKeepBothOldFiles) {
  for (const char* garbage : {"first garbage file", "second garbage file"}) {
    Preferences::Close();
    // Removes what the round before left under the normal name: the fresh store that took the
    // garbage file's place.
    std::filesystem::remove(DbFile());
    WriteWhole(DbFile(), std::string(5000, '#') + garbage);
    Preferences::Open(tmp.path());
  }
  auto broken = NamesStartingWith(tmp.path(), "preferences.db.broken-");
  // Both breakages come right after each other, so the names of the moved files must differ even
  // then; with equal names the second rename would replace the first file.
  ASSERT_EQ(broken.size(), 2u);
  // The two contents are joined because the test does not depend on which name sorts first.
  std::string contents = ReadWhole(tmp / broken[0]) + ReadWhole(tmp / broken[1]);
  EXPECT_NE(contents.find("first garbage file"), std::string::npos);
  EXPECT_NE(contents.find("second garbage file"), std::string::npos);
}

TEST_F(PreferencesTest, AFolderThatCannotExistRunsInMemory) {
  WriteWhole(tmp / "plain", "a file, not a folder");
  Log::ClearCaptured();
  // The parent is a plain file, so creating the folder fails for any user, root included.
  Preferences::Open(tmp / "plain/sub");
  EXPECT_FALSE(Preferences::persistent());
  EXPECT_EQ(Preferences::path(), "");
  EXPECT_TRUE(Logged("memory"));
  // Without a file the calls still work on the store in memory, and Save has nothing to make
  // durable.
  Preferences::SetInt("k", 3);
  Preferences::SetString("s", "v");
  Preferences::Save();
  EXPECT_EQ(Preferences::FindInt("k"), 3);
  EXPECT_EQ(Preferences::FindString("s"), "v");
  EXPECT_EQ(ReadWhole(tmp / "plain"), "a file, not a folder");
}

TEST_F(PreferencesTest, AReadOnlyFolderKeepsItsStoreAndRunsInMemory) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders; covered by the parent-is-a-file case";
  Preferences::SetInt("k", 8);
  Preferences::Save();
  Preferences::Close();
  std::string before = ReadWhole(DbFile());
  // Read and execute let the store's file be found and read, but nothing can be created, renamed
  // or deleted in the folder, and SQLite needs to create its -wal and -shm files there.
  std::filesystem::permissions(tmp.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Preferences::Open(tmp.path());
  bool persistent = Preferences::persistent();
  Preferences::SetInt("k", 9);
  Preferences::Save();
  Preferences::Close();
  // The folder is made writable again before the checks, so the test leaves it as it found it
  // whatever they say.
  std::filesystem::permissions(tmp.path(), std::filesystem::perms::owner_all);
  EXPECT_FALSE(persistent);
  EXPECT_TRUE(ReadWhole(DbFile()) == before);
  // A store that cannot be opened for lack of rights is not a broken one, so it must keep its
  // name.
  EXPECT_TRUE(NamesStartingWith(tmp.path(), "preferences.db.broken").empty());
}

// A full disk, played by a file size limit: the failed writes are logged, the failed save
// is rolled back, and what was saved before stays.
TEST_F(PreferencesTest, WritesThatFailAtRunTimeAreLoggedAndRolledBack) {
  Preferences::SetInt("before", 1);
  Preferences::Save();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With the signal ignored, a write past the limit returns an error that SQLite can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);  // else the kernel kills us at the limit
  rlimit small = old;
  // Only the soft limit drops, to 1 MiB, which the 3,000,000 characters below cannot fit in. The
  // hard limit stays, so the old value can be put back without special rights.
  small.rlim_cur = 1 << 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Log::ClearCaptured();
  Preferences::SetString("big", std::string(3'000'000, 'B'));
  // This value is tiny, but it is set between the big one and the failing Save, and the check
  // after Reopen expects it to be gone with them.
  Preferences::SetInt("after", 2);
  Preferences::Save();
  // Put back before the checks, because the limit covers every file the process writes, including
  // those of the later Save.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(Log::captured().empty());
  // Asked before Reopen, so the rollback must already show in the running store and not only in
  // the file.
  EXPECT_FALSE(Preferences::HasKey("big"));
  Preferences::SetInt("later", 3);  // the store still works once there is room again
  Preferences::Save();
  Reopen();
  EXPECT_EQ(Preferences::FindInt("before"), 1);
  EXPECT_FALSE(Preferences::HasKey("big"));
  EXPECT_FALSE(Preferences::HasKey("after"));
  EXPECT_EQ(Preferences::FindInt("later"), 3);
}

}  // namespace
}  // namespace platform
