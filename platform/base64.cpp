// Table-driven base64. Encoding looks up 12 bits at a time (two output characters per
// lookup); decoding looks up each character in one of four tables that already hold its
// bits shifted into place, so a quad of characters becomes three bytes with three ORs.
// An invalid character carries a flag bit above the 24 data bits; the flags are OR-ed over
// the whole text and checked once, which keeps the inner loop free of branches.
//
// Trailing bits: RFC 4648 section 3.5 lets a decoder reject a last quad whose unused bits
// are not zero ("QR==" sets one that "QQ==" leaves clear); we accept them, so both decode
// to "A". Every other departure (a character outside the alphabet, a length that is not a
// multiple of four, "=" anywhere but the last one or two places) is refused.
#include "platform/base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace platform {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint32_t kBad = 0x01000000;  // above the 24 data bits of a quad

constexpr int SextetOf(char c) {
  for (int i = 0; i < 64; ++i)
    if (kAlphabet[i] == c) return i;
  return -1;
}

// Two characters for every 12-bit value, laid out in memory order.
struct EncodeTable {
  std::array<uint16_t, 4096> pair{};
  constexpr EncodeTable() {
    for (uint32_t i = 0; i < 4096; ++i) {
      auto hi = static_cast<uint8_t>(kAlphabet[i >> 6]);
      auto lo = static_cast<uint8_t>(kAlphabet[i & 63]);
      pair[i] = std::endian::native == std::endian::little ? static_cast<uint16_t>(hi | lo << 8)
                                                           : static_cast<uint16_t>(hi << 8 | lo);
    }
  }
};

// For character position k of a quad, the sextet's contribution to the 24-bit group
// b0 b1 b2, stored as the little-endian word b0 | b1 << 8 | b2 << 16.
struct DecodeTables {
  std::array<std::array<uint32_t, 256>, 4> at{};
  constexpr DecodeTables() {
    for (int c = 0; c < 256; ++c) {
      int v = SextetOf(static_cast<char>(c));
      if (v < 0) {
        for (auto& t : at) t[c] = kBad;
        continue;
      }
      auto u = static_cast<uint32_t>(v);
      at[0][c] = u << 2;
      at[1][c] = (u >> 4) | (u & 0xF) << 12;
      at[2][c] = (u >> 2) << 8 | (u & 0x3) << 22;
      at[3][c] = u << 16;
    }
  }
};

constexpr EncodeTable kEncode;
constexpr DecodeTables kDecode;

inline uint32_t DecodeQuad(const unsigned char* q) {
  return kDecode.at[0][q[0]] | kDecode.at[1][q[1]] | kDecode.at[2][q[2]] | kDecode.at[3][q[3]];
}

inline void StoreThree(uint8_t* out, uint32_t word) {
  out[0] = static_cast<uint8_t>(word);
  out[1] = static_cast<uint8_t>(word >> 8);
  out[2] = static_cast<uint8_t>(word >> 16);
}

}  // namespace

std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string text((size + 2) / 3 * 4, '\0');
  char* out = text.data();
  size_t i = 0;
  for (; i + 3 <= size; i += 3, out += 4) {
    uint32_t n = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
    uint16_t pair[2] = {kEncode.pair[n >> 12], kEncode.pair[n & 0xFFF]};
    std::memcpy(out, pair, 4);
  }
  if (size_t rest = size - i; rest > 0) {
    uint32_t n = uint32_t{data[i]} << 16 | (rest == 2 ? uint32_t{data[i + 1]} << 8 : 0);
    out[0] = kAlphabet[n >> 18];
    out[1] = kAlphabet[(n >> 12) & 63];
    out[2] = rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out[3] = '=';
  }
  return text;
}

size_t Base64DecodedSize(std::string_view text) {
  size_t size = text.size() / 4 * 3;
  if (text.size() % 4 == 0 && !text.empty()) {
    if (text.back() == '=') --size;
    if (text.back() == '=' && text[text.size() - 2] == '=') --size;
  }
  return size;
}

bool Base64DecodeInto(std::string_view text, uint8_t* out, size_t size) {
  if (text.size() % 4 != 0 || size != Base64DecodedSize(text)) return false;
  if (text.empty()) return true;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const size_t quads = text.size() / 4;

  // The last quad is the only one that may hold padding: "xx==" or "xxx=".
  const unsigned char* last = in + (quads - 1) * 4;
  size_t padding = last[3] == '=' ? (last[2] == '=' ? 2 : 1) : 0;
  uint8_t* dst = out;

  // Every quad but the last decodes to three bytes followed by at least one more output
  // byte, so a four-byte store never writes past the buffer.
  uint32_t flags = 0;
  for (size_t q = 0; q + 1 < quads; ++q, in += 4, dst += 3) {
    uint32_t word = DecodeQuad(in);
    flags |= word;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(dst, &word, 4);
    } else {
      StoreThree(dst, word);
    }
  }

  // Padding decodes as zero bits ('A') and is then left out of the output.
  constexpr unsigned char kZero = 'A';
  unsigned char tail[4] = {last[0], last[1], padding == 2 ? kZero : last[2], padding >= 1 ? kZero : last[3]};
  uint32_t word = DecodeQuad(tail);
  flags |= word;
  if (flags & kBad) return false;
  uint8_t bytes[3];
  StoreThree(bytes, word);
  std::memcpy(dst, bytes, 3 - padding);
  return true;
}

std::optional<PageBuffer> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return PageBuffer();
  // Every byte is written by the decode: no zeroing first.
  PageBuffer out = PageBuffer::Uninitialized(Base64DecodedSize(text));
  if (!Base64DecodeInto(text, out.data(), out.size())) return std::nullopt;
  return out;
}

std::optional<size_t> Base64DecodedSizeFromEnd(size_t length, std::string_view lastQuad) {
  if (length % 4 != 0) return std::nullopt;
  if (length == 0) return lastQuad.empty() ? std::optional<size_t>(0) : std::nullopt;
  if (lastQuad.size() != 4) return std::nullopt;
  // "xxxx", "xxx=" or "xx==" with x from the alphabet; Base64DecodeInto checks the rest.
  auto letter = [](char c) { return SextetOf(c) >= 0; };
  const size_t padding = lastQuad[3] != '=' ? 0 : lastQuad[2] != '=' ? 1 : 2;
  for (size_t i = 0; i < 4 - padding; ++i)
    if (!letter(lastQuad[i])) return std::nullopt;
  return length / 4 * 3 - padding;
}

bool Base64PieceDecoder::DecodeQuads(std::string_view quads) {
  // A check-only decoder decodes in chunks into a small scratch buffer.
  constexpr size_t kCheckChunk = 16 * 1024;
  while (!quads.empty()) {
    if (ended_) return Fail();  // text after the padding
    const std::string_view chunk = quads.substr(0, out_ ? quads.size() : kCheckChunk);
    quads.remove_prefix(chunk.size());
    const size_t n = Base64DecodedSize(chunk);
    uint8_t* into = nullptr;
    if (out_) {
      if (n > size_ - written_) return Fail();
      into = out_ + written_;
    } else {
      scratch_.resize(kCheckChunk / 4 * 3);
      into = scratch_.data();
    }
    if (!Base64DecodeInto(chunk, into, n)) return Fail();
    written_ += n;
    ended_ = chunk.back() == '=';
  }
  return true;
}

bool Base64PieceDecoder::Add(std::string_view piece) {
  if (failed_) return false;
  if (piece.empty()) return true;
  if (carried_ > 0) {
    const size_t take = std::min(4 - carried_, piece.size());
    std::memcpy(carry_ + carried_, piece.data(), take);
    carried_ += take;
    piece.remove_prefix(take);
    if (carried_ < 4) return true;
    carried_ = 0;
    if (!DecodeQuads(std::string_view(carry_, 4))) return false;
  }
  const size_t whole = piece.size() / 4 * 4;
  if (!DecodeQuads(piece.substr(0, whole))) return false;
  carried_ = piece.size() - whole;
  if (carried_ > 0) std::memcpy(carry_, piece.data() + whole, carried_);
  return true;
}

bool Base64PieceDecoder::Finish() const { return !failed_ && carried_ == 0 && (!out_ || written_ == size_); }

bool Base64DecodePieces(std::span<const std::string_view> pieces, uint8_t* out, size_t size) {
  Base64PieceDecoder decoder(out, size);
  for (std::string_view piece : pieces)
    if (!decoder.Add(piece)) return false;
  return decoder.Finish();
}

}  // namespace platform
