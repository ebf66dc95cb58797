#include "png_mutator.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Inflated image data beyond this is left alone: the decoders refuse larger pictures long
// before, and a mutation step must stay quick.
constexpr size_t kMaxInflated = 1 << 20;

using Bytes = std::vector<uint8_t>;

struct Chunk {
  std::string_view type;  // four bytes
  Bytes data;
};

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The whole chunks after the signature, and the bytes after the last whole one (a cut
// chunk, or whatever follows IEND), kept as they are.
struct Parsed {
  std::vector<Chunk> chunks;
  Bytes tail;
};

Parsed Parse(const uint8_t* data, size_t size) {
  Parsed p;
  size_t at = sizeof kSignature;
  while (at + 12 <= size) {
    const uint32_t length = ReadBe32(data + at);
    if (length > size - at - 12) break;
    p.chunks.push_back({std::string_view(reinterpret_cast<const char*>(data + at + 4), 4),
                        Bytes(data + at + 8, data + at + 8 + length)});
    at += 12 + length;
  }
  p.tail.assign(data + std::min(at, size), data + size);
  return p;
}

// Signature, chunks with their lengths and CRCs (zlib's crc32 over type and data, as the PNG
// format defines it), then the tail.
Bytes Serialize(const Parsed& p) {
  Bytes out(kSignature, kSignature + sizeof kSignature);
  for (const Chunk& c : p.chunks) {
    PutBe32(out, static_cast<uint32_t>(c.data.size()));
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
    crc = crc32(crc, c.data.data(), static_cast<uInt>(c.data.size()));
    PutBe32(out, static_cast<uint32_t>(crc));
  }
  out.insert(out.end(), p.tail.begin(), p.tail.end());
  return out;
}

// Rewrites the CRC of every whole chunk in place, after a mutation of the raw bytes.
void FixCrcs(uint8_t* data, size_t size) {
  size_t at = sizeof kSignature;
  while (at + 12 <= size) {
    const uint32_t length = ReadBe32(data + at);
    if (length > size - at - 12) break;
    const uLong crc = crc32(0, data + at + 4, 4 + length);
    for (int i = 0; i < 4; ++i) data[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// Lets libFuzzer change `bytes`, giving it up to `room` bytes more.
void MutateBytes(Bytes& bytes, size_t room) {
  const size_t size = bytes.size();
  bytes.resize(size + room + 1);  // never empty: LLVMFuzzerMutate wants a buffer
  bytes.resize(LLVMFuzzerMutate(bytes.data(), size, size + room));
}

bool Inflate(const Bytes& in, Bytes& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  out.resize(kMaxInflated);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

Bytes Deflate(const Bytes& in, int level) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  Bytes out(n);
  if (compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), level) != Z_OK) return {};
  out.resize(n);
  return out;
}

// Mutates the filtered scanlines inside the IDAT chunks (inflated, changed, deflated again
// into one IDAT where the first one was): libpng's row filters and interlacing see
// well-formed zlib data, which random bytes in IDAT almost never are.
bool MutateImageData(Parsed& p, size_t room, std::minstd_rand& rng) {
  Bytes compressed;
  size_t first = p.chunks.size();
  for (size_t i = 0; i < p.chunks.size(); ++i)
    if (p.chunks[i].type == "IDAT") {
      first = std::min(first, i);
      compressed.insert(compressed.end(), p.chunks[i].data.begin(), p.chunks[i].data.end());
    }
  Bytes raw;
  if (first == p.chunks.size() || !Inflate(compressed, raw)) return false;
  MutateBytes(raw, std::min<size_t>(room + compressed.size(), 4096));
  Chunk idat{p.chunks[first].type, Deflate(raw, static_cast<int>(rng() % 10))};
  std::vector<Chunk> chunks;
  for (size_t i = 0; i < p.chunks.size(); ++i) {
    if (i == first)
      chunks.push_back(std::move(idat));
    else if (p.chunks[i].type != "IDAT")
      chunks.push_back(std::move(p.chunks[i]));
  }
  p.chunks = std::move(chunks);
  return true;
}

// Removes, duplicates, moves or cuts whole chunks: a file cut after a complete chunk, a
// chunk out of order or twice.
void MutateChunkList(Parsed& p, std::minstd_rand& rng) {
  if (p.chunks.empty()) return;
  const size_t i = rng() % p.chunks.size();
  switch (rng() % 4) {
    case 0:
      p.chunks.erase(p.chunks.begin() + static_cast<long>(i));
      break;
    case 1:
      p.chunks.insert(p.chunks.begin() + static_cast<long>(rng() % (p.chunks.size() + 1)), p.chunks[i]);
      break;
    case 2:
      std::swap(p.chunks[i], p.chunks[rng() % p.chunks.size()]);
      break;
    default:
      p.chunks.resize(i + 1);
      p.tail.clear();
      break;
  }
}

}  // namespace

size_t MutatePng(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
    return LLVMFuzzerMutate(data, size, maxSize);
  std::minstd_rand rng(seed);
  const unsigned strategy = rng() % 8;
  if (strategy < 3) {  // any bytes, the signature kept and the CRCs made right again
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size >= sizeof kSignature) std::memcpy(data, kSignature, sizeof kSignature);
    FixCrcs(data, size);
    return size;
  }
  Parsed p = Parse(data, size);
  const size_t room = maxSize > size ? maxSize - size : 0;
  bool changed = true;
  if (strategy < 6 && !p.chunks.empty()) {  // one chunk's content (IHDR, PLTE, tRNS, ...)
    Chunk& c = p.chunks[rng() % p.chunks.size()];
    MutateBytes(c.data, room);
  } else if (strategy == 6) {
    changed = MutateImageData(p, room, rng);
  } else {
    MutateChunkList(p, rng);
  }
  Bytes out = changed ? Serialize(p) : Bytes{};
  if (!changed || out.size() > maxSize || out.empty()) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    FixCrcs(data, size);
    return size;
  }
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

}  // namespace fuzz
