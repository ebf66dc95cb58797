// Stored pictures: the base64 text under a picture's key is read back piece by piece
// (Preferences::ReadBase64, 64 KiB at a time) straight into the canvas's buffer. Whatever the
// store holds, that reader must agree with the one-shot decoder on whether the text is
// canonical base64 and on every decoded byte, at every length, piece boundaries included.
//
// Input: one control byte, then the text. A control byte below 0x80 stores the text as it is;
// from 0x80 up the text is repeated until it reaches (byte - 0x7F) * 8 KiB, so that texts of
// many pieces (up to 1 MiB) grow from a small input.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace {

constexpr const char* kKey = "ColoringList0";

std::string StoredText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] < 0x80 || text.empty()) return text;
  const size_t target = size_t{data[0] - 0x7Fu} * 8192;
  std::string out;
  out.reserve(target + text.size());
  while (out.size() < target) out += text;
  return out;
}

// The text cut at places drawn from the input itself, so that pieces of every size (empty ones
// too) meet every position of a quad: the store's 64 KiB pieces never do that.
std::vector<std::string_view> Pieces(const std::string& text, const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces;
  uint32_t state = 2166136261u;
  for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
  for (size_t at = 0; at < text.size();) {
    state = state * 1103515245u + 12345u;
    const size_t n = std::min<size_t>(text.size() - at, (state >> 16) % 23);
    pieces.push_back(std::string_view(text).substr(at, n));
    at += n;
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  // A folder that cannot exist (below a device file): the store opens in memory, so nothing
  // of the campaign touches the disk or a real data folder.
  platform::Preferences::Open("/dev/null/coloring-book-fuzz");
  fuzz::Check(!platform::Preferences::persistent(), "the fuzz store is not in memory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::Preferences;
  if (size == 0) return 0;
  platform::Log::ClearCaptured();
  const std::string text = StoredText(data, size);
  Preferences::SetString(kKey, text);

  std::vector<uint8_t> read;
  uint8_t none = 0;  // a non-null place for an empty picture
  size_t handedOut = 0;
  bool asked = false;
  const Preferences::Base64Read result = Preferences::ReadBase64(kKey, [&](size_t n) {
    asked = true;
    handedOut = n;
    read.assign(n, 0xA5);
    return n ? read.data() : &none;
  });
  fuzz::Check(result != Preferences::Base64Read::Absent && result != Preferences::Base64Read::Refused,
              "a stored text reads as absent or refused");

  if (asked) {
    // The size handed out comes from the text's length and the padding of its last quad,
    // read before any piece. Asked for, the text must be of a base64 length, and its padding
    // one that base64 allows ("xx==", "xxx=" or none): a caller that refuses the size would
    // otherwise report a broken text as a picture of the wrong size.
    fuzz::Check(text.size() % 4 == 0, "the piecewise reader asks for memory for a text of a bad length");
    if (!text.empty()) {
      const std::string_view quad = std::string_view(text).substr(text.size() - 4);
      const size_t padding = quad[3] != '=' ? 0 : quad[2] != '=' ? 1 : 2;
      fuzz::Check(quad[0] != '=' && quad[1] != '=' && (quad[2] != '=' || quad[3] == '='),
                  "the piecewise reader asks for memory for a text whose padding is malformed");
      fuzz::Check(handedOut == text.size() / 4 * 3 - padding, "the piecewise reader asks for another size");
    } else {
      fuzz::Check(handedOut == 0, "the piecewise reader asks for memory for an empty text");
    }
  }

  const std::optional<platform::PageBuffer> once = platform::Base64Decode(text);
  const std::vector<std::string_view> pieces = Pieces(text, data, size);
  if (!once) {
    fuzz::Check(result == Preferences::Base64Read::Invalid,
                "the piecewise reader accepts a text the one-shot decoder refuses");
    fuzz::Check(!platform::Base64DecodePieces(pieces, nullptr, 0),
                "the piece decoder accepts a text the one-shot decoder refuses");
    return 0;
  }
  std::vector<uint8_t> cut(once->size() + 1, 0x5A);
  fuzz::Check(platform::Base64DecodePieces(pieces, cut.data(), once->size()),
              "the piece decoder refuses small pieces of a text the one-shot decoder accepts");
  fuzz::Check(once->size() == 0 || std::memcmp(cut.data(), once->data(), once->size()) == 0,
              "the piece decoder decodes small pieces into other bytes");
  fuzz::Check(result == Preferences::Base64Read::Done,
              "the piecewise reader refuses a text the one-shot decoder accepts");
  fuzz::Check(asked && handedOut == once->size(), "the piecewise reader asks for another size");
  fuzz::Check(platform::Base64DecodedSize(text) == once->size(),
              "Base64DecodedSize disagrees with the decoder");
  fuzz::Check(once->size() == 0 || std::memcmp(read.data(), once->data(), once->size()) == 0,
              "the piecewise reader decodes other bytes");
  return 0;
}
