// Standard base64 (RFC 4648: A-Z a-z 0-9 + /, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace platform {

std::string Base64Encode(const uint8_t* data, size_t size);
// Decoded length of a well-formed text of this length and padding, without decoding it.
size_t Base64DecodedSize(std::string_view text);
// nullopt when the text is not canonical base64 (bad character, bad length, bad padding).
std::optional<PageBuffer> Base64Decode(std::string_view text);
// Decodes into `out`, which must hold exactly Base64DecodedSize(text) bytes; false (with `out`
// partly written) when the text is not canonical base64 or `size` does not match.
bool Base64DecodeInto(std::string_view text, uint8_t* out, size_t size);

// The decoded size of a text of `length` characters whose last four characters are
// `lastQuad` (empty when `length` is 0), for a reader that looks at the end of a long text
// before reading the rest; nullopt when no canonical text has that length and ending
// ("====", "a===", "ab=c", a length that is not a multiple of four). The characters before
// the last quad are not looked at.
std::optional<size_t> Base64DecodedSizeFromEnd(size_t length, std::string_view lastQuad);

// Decodes a text that arrives in successive pieces of any sizes, in order, straight into
// `out`, with the same bytes and the same verdict as Base64DecodeInto on the whole text.
// `out` holds `size` bytes, the decoded size of the whole text; null `out` only checks
// the text (of any decoded size).
class Base64PieceDecoder {
 public:
  Base64PieceDecoder(uint8_t* out, size_t size) : out_(out), size_(size) {}
  // False once the text so far cannot begin canonical base64 of `size` bytes (and from
  // then on); `out` is then partly written.
  bool Add(std::string_view piece);
  // True when everything added makes canonical base64 of exactly `size` bytes.
  bool Finish() const;

 private:
  bool DecodeQuads(std::string_view quads);
  bool Fail() {
    failed_ = true;
    return false;
  }

  uint8_t* out_;
  size_t size_;
  size_t written_ = 0;
  char carry_[4] = {};  // the start of a quad that the next piece completes
  size_t carried_ = 0;
  bool ended_ = false;  // a padded quad was decoded: no character may follow
  bool failed_ = false;
  std::vector<uint8_t> scratch_;  // where a check-only decoder decodes to
};

// The whole text given as `pieces`: Base64PieceDecoder over them, then Finish().
bool Base64DecodePieces(std::span<const std::string_view> pieces, uint8_t* out, size_t size);

}  // namespace platform
