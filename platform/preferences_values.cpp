// Reading and writing values of the preference store. Writes are kept in memory until the
// next save and reads answer them first; stored pictures are read piece by piece.
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/preferences_store.h"

namespace platform {
using namespace prefstore;

namespace {

// A write kept for the next save, replacing any earlier one of the same key.
void Keep(const std::string& key, PendingWrite write) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (Store* store = Current(state)) store->pending.insert_or_assign(key, std::move(write));
}

// The value of `key`: a kept write answers through `fromPending`; otherwise the select runs
// and `read` takes the value while the row is current.
template <typename T, typename FromPending, typename Read>
std::optional<T> ReadValue(const std::string& key, FromPending fromPending, Read read) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return std::nullopt;
  if (const PendingWrite* write = FindPending(*store, key)) return fromPending(*write);
  BindKey(store->select, key);
  int rc = sqlite3_step(store->select);
  std::optional<T> result;
  if (rc == SQLITE_ROW) {
    result = read(store->select);
  } else if (rc != SQLITE_DONE) {
    Log::Error("cannot read preference " + key + ": " + store->Error());
  }
  sqlite3_reset(store->select);
  sqlite3_clear_bindings(store->select);
  return result;
}

}  // namespace

bool Preferences::HasKey(const std::string& key) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return false;
  if (const PendingWrite* write = FindPending(*store, key)) return write->kind != PendingWrite::Kind::Deleted;
  BindKey(store->has, key);
  int rc = StepOnce(store->has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("cannot read preference " + key + ": " + store->Error());
  return rc == SQLITE_ROW;
}

void Preferences::SetInt(const std::string& key, int value) {
  Keep(key, {PendingWrite::Kind::Int, value, {}});
}

void Preferences::SetString(const std::string& key, std::string value) {
  Keep(key, {PendingWrite::Kind::Text, 0, std::move(value)});
}

void Preferences::DeleteKey(const std::string& key) { Keep(key, {PendingWrite::Kind::Deleted, 0, {}}); }

std::optional<int> Preferences::FindInt(const std::string& key) {
  return ReadValue<int>(
      key,
      [](const PendingWrite& w) -> std::optional<int> {
        if (w.kind != PendingWrite::Kind::Int) return std::nullopt;
        return static_cast<int>(w.number);
      },
      [](sqlite3_stmt* s) -> std::optional<int> {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
      });
}

std::optional<std::string> Preferences::FindString(const std::string& key) {
  return ReadValue<std::string>(
      key,
      [](const PendingWrite& w) -> std::optional<std::string> {
        if (w.kind != PendingWrite::Kind::Text) return std::nullopt;
        return w.text;
      },
      [](sqlite3_stmt* s) -> std::optional<std::string> {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return std::nullopt;
        // column_text converts a UTF-16 store's text to UTF-8; the byte count asked for
        // afterwards is that of the converted text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      });
}

namespace {

// The text is read in pieces of this many characters (a multiple of 4: whole base64 quads),
// so a 3 MB picture never exists as a whole copy in memory: sqlite3_column_text would
// assemble one in a fresh allocation, and that memory's page faults cost more than the read.
constexpr size_t kPiece = 64 * 1024;

// Reads `n` characters of a stored text from character `at` into `piece` (valid until the
// next call); false when the store cannot be read.
using ReadChars = std::function<bool(size_t at, size_t n, std::string_view& piece)>;

// Decodes a text of `chars` characters read piece by piece into the memory `destination`
// hands out for its decoded size, which is known from the text's length and its last quad.
Preferences::Base64Read DecodeText(size_t chars, const ReadChars& read,
                                   const std::function<uint8_t*(size_t)>& destination) {
  using R = Preferences::Base64Read;
  std::string_view piece;
  char last[4];
  size_t lastSize = 0;
  if (chars >= 4) {
    if (!read(chars - 4, 4, piece)) return R::Invalid;
    std::memcpy(last, piece.data(), 4);
    lastSize = 4;
  }
  const std::optional<size_t> size = Base64DecodedSizeFromEnd(chars, std::string_view(last, lastSize));
  if (!size) return R::Invalid;
  uint8_t* out = destination(*size);
  // A refused value is still read through, only checked: one that is not base64 at all
  // says so instead of passing for a picture of another size.
  Base64PieceDecoder decoder(out, *size);
  for (size_t at = 0; at < chars; at += kPiece)
    if (!read(at, std::min(kPiece, chars - at), piece) || !decoder.Add(piece)) return R::Invalid;
  if (!decoder.Finish()) return R::Invalid;
  return out ? R::Done : R::Refused;
}

// UTF-16 code units (the low byte at kLow) to one byte each: the character when it is below
// 256, else one that is not base64. Constant offsets and unaliased pointers let the
// compiler vectorise it (a UTF-16 picture is 6 MB of units).
template <int kLow>
void NarrowUtf16(const unsigned char* __restrict in, char* __restrict out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const unsigned char lo = in[2 * i + kLow], hi = in[2 * i + 1 - kLow];
    out[i] = hi == 0 ? static_cast<char>(lo) : '\x01';
  }
}

// The text value in `row`, read as raw bytes through an incremental blob handle: one byte a
// character in a UTF-8 store, two in a UTF-16 one (whose low byte is the character when the
// high one is zero; any other character cannot be base64 and becomes one that is not).
Preferences::Base64Read StreamBase64(Store& store, sqlite3_int64 row,
                                     const std::function<uint8_t*(size_t)>& destination) {
  using R = Preferences::Base64Read;
  sqlite3_blob* blob = nullptr;
  if (sqlite3_blob_open(store.db, "main", "preferences", "value", row, 0, &blob) != SQLITE_OK) {
    Log::Error("cannot read a stored picture: " + store.Error());
    sqlite3_blob_close(blob);
    return R::Absent;
  }
  const auto bytes = static_cast<size_t>(sqlite3_blob_bytes(blob));
  const bool wide = store.encoding != TextEncoding::Utf8;
  const bool bigEndian = store.encoding == TextEncoding::Utf16be;
  std::string narrow;
  std::string raw;
  const ReadChars read = [&](size_t at, size_t n, std::string_view& piece) {
    if (narrow.size() < n) narrow.resize(n);
    if (!wide) {
      if (sqlite3_blob_read(blob, narrow.data(), static_cast<int>(n), static_cast<int>(at)) != SQLITE_OK)
        return false;
    } else {
      if (raw.size() < 2 * n) raw.resize(2 * n);
      if (sqlite3_blob_read(blob, raw.data(), static_cast<int>(2 * n), static_cast<int>(2 * at)) != SQLITE_OK)
        return false;
      if (bigEndian)
        NarrowUtf16<1>(reinterpret_cast<const unsigned char*>(raw.data()), narrow.data(), n);
      else
        NarrowUtf16<0>(reinterpret_cast<const unsigned char*>(raw.data()), narrow.data(), n);
    }
    piece = std::string_view(narrow.data(), n);
    return true;
  };
  const R result =
      wide && bytes % 2 != 0 ? R::Invalid : DecodeText(wide ? bytes / 2 : bytes, read, destination);
  sqlite3_blob_close(blob);
  return result;
}

}  // namespace

Preferences::Base64Read Preferences::ReadBase64(const std::string& key,
                                                const std::function<uint8_t*(size_t)>& destination) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  Store* store = Current(state);
  if (!store) return Base64Read::Absent;
  if (const PendingWrite* write = FindPending(*store, key)) {
    if (write->kind != PendingWrite::Kind::Text) return Base64Read::Absent;
    const std::string_view text = write->text;
    return DecodeText(
        text.size(),
        [&](size_t at, size_t n, std::string_view& piece) {
          piece = text.substr(at, n);
          return true;
        },
        destination);
  }
  BindKey(store->locate, key);
  const int rc = sqlite3_step(store->locate);
  const bool found = rc == SQLITE_ROW && sqlite3_column_int(store->locate, 1) == 1;
  const sqlite3_int64 row = found ? sqlite3_column_int64(store->locate, 0) : 0;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("cannot read preference " + key + ": " + store->Error());
  sqlite3_reset(store->locate);
  sqlite3_clear_bindings(store->locate);
  return found ? StreamBase64(*store, row, destination) : Base64Read::Absent;
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  return FindInt(key).value_or(defaultValue);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  std::optional<std::string> value = FindString(key);
  return value ? std::move(*value) : defaultValue;
}

}  // namespace platform
