// Preferences::ReadBase64: a stored picture read piece by piece and decoded straight into the
// caller's memory, agreeing with FindString + Base64Decode on every length, and refusing
// what Base64Decode refuses, wherever in the text the fault lies.
#include <random>

#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "storage_fixtures.h"

using platform::Preferences;
using R = platform::Preferences::Base64Read;
using storage_test::Noise;
using storage_test::ReadPicture;

namespace {

class StoredPictureReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    Preferences::Open(dir.path());
  }
  void TearDown() override { Preferences::Close(); }

  storage_test::TempDir dir;
};

TEST_F(StoredPictureReadTest, DecodesEveryLengthAcrossPieceBoundaries) {
  // 64 KiB of text is one piece: lengths around it and around several of them, each padding.
  for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{49151}, size_t{49152}, size_t{49153},
                   size_t{49154}, size_t{98304}, size_t{98305}, size_t{2359296}}) {
    SCOPED_TRACE(n);
    const auto bytes = Noise(n, static_cast<unsigned>(n));
    Preferences::SetString("k", platform::Base64Encode(bytes.data(), bytes.size()));
    auto [r, out] = ReadPicture("k");
    ASSERT_EQ(r, R::Done);
    EXPECT_EQ(out, bytes);
  }
}

TEST_F(StoredPictureReadTest, RefusesWhatTheDecoderRefusesWherePiecesEnd) {
  const auto bytes = Noise(49152 * 2, 3);  // text of exactly two pieces
  const std::string good = platform::Base64Encode(bytes.data(), bytes.size());
  struct Case {
    const char* what;
    std::string text;
  };
  std::string badFirst = good, badLast = good, padAtPieceEnd = good, shortText = good;
  badFirst[10] = '*';
  badLast[good.size() - 1] = '-';
  padAtPieceEnd[65535] = '=';  // a last quad's padding at the end of the first piece
  shortText.pop_back();
  const Case cases[] = {{"bad character, first piece", badFirst},
                        {"bad character, last piece", badLast},
                        {"padding inside the text", padAtPieceEnd},
                        {"length not a multiple of 4", shortText},
                        {"padding only", "===="}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(platform::Base64Decode(c.text).has_value()) << "the decoder refuses it too";
    Preferences::SetString("k", c.text);
    EXPECT_EQ(ReadPicture("k").first, R::Invalid);
  }
}

// The canvas and the picture list refuse a value whose decoded size is not their
// picture's: a text that is not base64 at all must still say so rather than give a size.
TEST_F(StoredPictureReadTest, TextThatIsNotBase64IsInvalidWhateverSizeTheReaderWants) {
  std::string pictureWithSpace = platform::Base64Encode(Noise(49152 * 3, 4).data(), 49152 * 3);
  pictureWithSpace[70000] = ' ';  // in the second piece; the first and the end are fine
  const std::string cases[] = {"=",         "==",
                               "===",       "====",
                               "a===",      "A===",
                               "ab=c",      "AAA=AAAA",
                               "AAAA====",  " AAA",
                               "AAAA ",     "AAAA\n",
                               "YWJj\r\n",  "YWJ jYWJ",
                               "\tYWJjYWJ", "YW\nJjYWJ",
                               "YWJjYW\nJ", std::string("YWJj\0YWJ", 8),
                               "YWJjYWJj=", pictureWithSpace};
  for (const std::string& text : cases) {
    SCOPED_TRACE(testing::PrintToString(text.substr(0, 12)));
    ASSERT_FALSE(platform::Base64Decode(text).has_value()) << "the decoder refuses it too";
    Preferences::SetString("k", text);
    EXPECT_EQ(ReadPicture("k").first, R::Invalid) << "a reader that takes any size";
    size_t asked = 0;
    const R refusing = Preferences::ReadBase64("k", [&](size_t n) -> uint8_t* {
      asked = n;
      return nullptr;
    });
    EXPECT_EQ(refusing, R::Invalid) << "a reader that wanted another size, asked for " << asked;
  }
}

TEST_F(StoredPictureReadTest, AbsentOtherTypesAndRefusedSizes) {
  EXPECT_EQ(ReadPicture("missing").first, R::Absent);
  Preferences::SetInt("number", 7);
  EXPECT_EQ(ReadPicture("number").first, R::Absent);
  Preferences::SetString("empty", "");
  EXPECT_EQ(ReadPicture("empty").first, R::Refused) << "nothing to decode into";
  Preferences::SetString("abc", "YWJj");
  bool asked = false;
  const R r = Preferences::ReadBase64("abc", [&](size_t n) -> uint8_t* {
    asked = n == 3;
    return nullptr;
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(r, R::Refused);
  EXPECT_EQ(Preferences::FindString("abc"), "YWJj") << "reading changes nothing";
}

}  // namespace
