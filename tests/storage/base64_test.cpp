// Base64: the RFC 4648 vectors, round trips, what a strict decoder must refuse, and the
// table codec against a slow obvious decoder on generated text.
#include "platform/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Encode(std::string_view bytes) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::optional<std::string> DecodeToString(std::string_view text) {
  auto bytes = Base64Decode(text);
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// Decodes from a heap block of exactly the text's size, so that AddressSanitizer reports
// any read past the end of the input.
std::optional<PageBuffer> DecodeExact(const std::string& text) {
  auto block = std::make_unique<char[]>(text.size());
  std::copy(text.begin(), text.end(), block.get());
  return Base64Decode(std::string_view(block.get(), text.size()));
}

// The oracle: one character at a time, bits collected in an integer.
std::optional<std::vector<uint8_t>> SlowDecode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=') {
      bool lastTwo = i + 2 >= text.size();
      bool restIsPadding = text.substr(i).find_first_not_of('=') == std::string_view::npos;
      if (!lastTwo || !restIsPadding) return std::nullopt;
      break;
    }
    size_t value = kAlphabet.find(text[i]);
    if (value == std::string_view::npos) return std::nullopt;
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
      bits &= (1u << count) - 1;
    }
  }
  return out;
}

std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

TEST(Base64, Rfc4648Vectors) {
  struct Case {
    std::string_view bytes, text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(Encode(c.bytes), c.text);
    EXPECT_EQ(DecodeToString(c.text), std::string(c.bytes));
    EXPECT_EQ(Base64DecodedSize(c.text), c.bytes.size());
  }
}

TEST(Base64, RoundTripsEveryShortLengthAndAllByteValues) {
  std::mt19937 rng(1234);
  for (size_t size = 0; size <= 100; ++size) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes = RandomBytes(rng, size);
    std::string text = Base64Encode(bytes.data(), bytes.size());
    EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
    EXPECT_EQ(Base64DecodedSize(text), size);
    auto back = DecodeExact(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<uint8_t>(back->begin(), back->end()), bytes);
  }
  std::vector<uint8_t> every(256);
  for (int i = 0; i < 256; ++i) every[i] = static_cast<uint8_t>(i);
  auto back = DecodeExact(Base64Encode(every.data(), every.size()));
  ASSERT_TRUE(back);
  EXPECT_EQ(std::vector<uint8_t>(back->begin(), back->end()), every);
}

TEST(Base64, RoundTripsAWholePicture) {
  constexpr size_t kPictureBytes = 1024 * 576 * 4;
  std::mt19937 rng(99);
  std::vector<uint8_t> picture = RandomBytes(rng, kPictureBytes);
  std::string text = Base64Encode(picture.data(), picture.size());
  ASSERT_EQ(text.size(), 3'145'728u);
  EXPECT_EQ(text.find_first_not_of(kAlphabet), std::string::npos);  // a multiple of 3: no padding
  auto back = DecodeExact(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), kPictureBytes);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), back->begin()));
}

TEST(Base64, RefusesTextThatIsNotCanonical) {
  struct Case {
    const char* why;
    std::string text;
  } cases[] = {
      {"one char", "Z"},
      {"three chars", "Zm9"},
      {"five chars", "Zm9vY"},
      {"padding only", "===="},
      {"three padding chars", "Z==="},
      {"padding first", "=m9v"},
      {"padding before a char", "Zm=v"},
      {"padding in an inner quad", "Zg==Zm9v"},
      {"single padding in an inner quad", "Zm8=Zm9v"},
      {"padding after padding quad", "Zm9v===="},
      {"space", "Zm 9v"},
      {"line break", "Zm9v\nYmFy"},
      {"url-safe minus", "Zm9-"},
      {"url-safe underscore", "Zm9_"},
      {"high byte", "Zm9\xC3"},
      {"nul byte", std::string("Zm9\0", 4)},
      {"nul before padding", std::string("Zm\0=", 4)},
  };
  for (const auto& c : cases) EXPECT_FALSE(Base64Decode(c.text)) << c.why;
}

TEST(Base64, RefusesABadCharacterAtAnyPosition) {
  std::mt19937 rng(7);
  std::vector<uint8_t> bytes = RandomBytes(rng, 300);
  const std::string text = Base64Encode(bytes.data(), bytes.size());
  for (size_t i = 0; i < text.size(); ++i) {
    std::string broken = text;
    broken[i] = '*';
    EXPECT_FALSE(DecodeExact(broken)) << "position " << i;
  }
}

// RFC 4648 3.5 allows either choice; we accept non-zero unused bits in the last quad.
TEST(Base64, AcceptsNonZeroTrailingBits) {
  EXPECT_EQ(DecodeToString("QR=="), "A");
  EXPECT_EQ(DecodeToString("QUJ="), "AB");
}

// Short texts of three kinds in turn: mostly valid, broken anywhere, or of plain noise.
std::string GeneratedText(std::mt19937& rng, int round) {
  auto pick = [&](std::string_view from) { return from[rng() % from.size()]; };
  std::string text;
  switch (round % 3) {
    case 0: {  // valid text, then a few characters replaced by any byte at all
      std::vector<uint8_t> bytes = RandomBytes(rng, rng() % 40);
      text = Base64Encode(bytes.data(), bytes.size());
      for (int n = rng() % 3; n > 0 && !text.empty(); --n)
        text[rng() % text.size()] = static_cast<char>(rng());
      break;
    }
    case 1: {  // alphabet and padding in any order
      size_t size = (rng() % 6) * 4;
      for (size_t i = 0; i < size; ++i) text += pick(rng() % 8 ? kAlphabet : "=");
      break;
    }
    default: {  // alphabet with a random padding tail, so most are valid
      size_t size = (rng() % 6 + 1) * 4;
      for (size_t i = 0; i < size; ++i) text += pick(kAlphabet);
      for (size_t pad = rng() % 3; pad > 0; --pad) text[size - pad] = '=';
    }
  }
  return text;
}

TEST(Base64, AgreesWithTheSlowDecoderOnGeneratedText) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 3000; ++round) {
    std::string text = GeneratedText(rng, round);
    SCOPED_TRACE(testing::PrintToString(text));
    auto expected = SlowDecode(text);
    auto actual = DecodeExact(text);
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
      EXPECT_EQ(std::vector<uint8_t>(actual->begin(), actual->end()), *expected);
      EXPECT_EQ(Base64DecodedSize(text), expected->size());
    }
  }
}

// The size a piecewise reader takes from a text's length and last quad before reading the
// rest: right for every valid text, and never given for an ending no valid text has.
std::optional<size_t> SizeFromEnd(std::string_view text) {
  return Base64DecodedSizeFromEnd(text.size(), text.substr(text.size() - std::min<size_t>(4, text.size())));
}

TEST(Base64, SizeFromTheEndRefusesEndingsNoTextHas) {
  struct Case {
    std::string text;
    std::optional<size_t> size;
  } cases[] = {
      {"", 0},       {"YWJj", 3},  {"YWI=", 2},   {"YQ==", 1},   {"????YQ==", 4}, {"=", {}},     {"==", {}},
      {"===", {}},   {"====", {}}, {"a===", {}},  {"ab=c", {}},  {"=abc", {}},    {"a=bc", {}},  {"a=b=", {}},
      {"YWJj ", {}}, {" YWJ", {}}, {"YWJ\n", {}}, {"YW\tJ", {}}, {"YWJ", {}},     {"YWJjY", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeFromEnd(c.text), c.size) << testing::PrintToString(c.text);
}

// Cuts `text` into pieces of random sizes (empty ones too), each in a heap block of its own
// size so that AddressSanitizer sees a read past a piece's end.
struct Pieces {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<std::string_view> views;
  Pieces(const std::string& text, std::mt19937& rng, size_t largest) {
    for (size_t at = 0; at < text.size() || rng() % 4 == 0;) {
      const size_t n = std::min<size_t>(rng() % (largest + 1), text.size() - at);
      blocks.push_back(std::make_unique<char[]>(std::max<size_t>(n, 1)));
      std::copy_n(text.data() + at, n, blocks.back().get());
      views.emplace_back(blocks.back().get(), n);
      at += n;
    }
  }
};

TEST(Base64, PiecesAgreeWithTheWholeTextDecoder) {
  std::mt19937 rng(77);
  for (int round = 0; round < 6000; ++round) {
    const std::string text = GeneratedText(rng, round);
    SCOPED_TRACE(testing::PrintToString(text));
    const auto whole = Base64Decode(text);
    const auto size = SizeFromEnd(text);
    if (whole) {
      ASSERT_EQ(size, whole->size());
    }
    const Pieces pieces(text, rng, round % 2 ? 5 : 13);
    std::vector<uint8_t> out(size.value_or(Base64DecodedSize(text)), 0xEE);
    const bool ok = Base64DecodePieces(pieces.views, out.data(), out.size());
    ASSERT_EQ(ok, whole.has_value());
    if (ok) {
      EXPECT_TRUE(std::equal(out.begin(), out.end(), whole->begin(), whole->end()));
    }
    EXPECT_EQ(Base64DecodePieces(pieces.views, nullptr, 0), whole.has_value()) << "checking only";
    if (whole) {  // a buffer of another size is refused
      std::vector<uint8_t> longer(out.size() + 1);
      EXPECT_FALSE(Base64DecodePieces(pieces.views, longer.data(), longer.size()));
      if (!out.empty()) {
        EXPECT_FALSE(Base64DecodePieces(pieces.views, out.data(), out.size() - 1));
      }
    }
  }
}

// Long texts, where a check-only decoder works in chunks of its own: faults on and beside
// the chunk and piece boundaries.
TEST(Base64, LongTextsInPiecesAgreeWithTheWholeTextDecoder) {
  std::mt19937 rng(9);
  const std::vector<uint8_t> bytes = RandomBytes(rng, 100'000);
  const std::string good = Base64Encode(bytes.data(), bytes.size());
  std::vector<std::string> texts = {good, good.substr(0, good.size() - 4)};
  for (size_t at : {size_t{0}, size_t{16383}, size_t{16384}, size_t{65535}, size_t{65536}, good.size() - 5}) {
    for (char c : {'=', '*', '\0'}) {
      texts.push_back(good);
      texts.back()[at] = c;
    }
  }
  texts.push_back(good + "====");
  texts.push_back(good.substr(0, 16384) + "YQ==" + good.substr(16388));
  for (const std::string& text : texts) {
    const auto whole = Base64Decode(text);
    for (size_t largest : {size_t{3}, size_t{4099}, size_t{70'000}}) {
      SCOPED_TRACE(largest);
      const Pieces pieces(text, rng, largest);
      std::vector<uint8_t> out(Base64DecodedSize(text));
      ASSERT_EQ(Base64DecodePieces(pieces.views, out.data(), out.size()), whole.has_value());
      if (whole) {
        EXPECT_TRUE(std::equal(out.begin(), out.end(), whole->begin(), whole->end()));
      }
      EXPECT_EQ(Base64DecodePieces(pieces.views, nullptr, 0), whole.has_value()) << "checking only";
    }
  }
  EXPECT_TRUE(Base64Decode(texts[0]).has_value());
}

}  // namespace
}  // namespace platform
