// Texts of the sizes a broken or hostile server might send, and what the game may keep of
// them: shared by the tests of every component that reads records from a server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// About `bytes` bytes of a name: "Ocean ", then two-byte letters ("é"), so a cut in the
// wrong place would split a character.
inline std::string LongName(size_t bytes) {
  std::string s = "Ocean ";
  while (s.size() < bytes) s += "\xc3\xa9";
  return s;
}

// UTF-8 characters in `s`: the bytes that do not continue a character.
inline size_t Utf8Chars(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

// Whether `s` is whole UTF-8: every lead byte followed by as many continuation bytes as it says.
inline bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// What the game keeps of a LongName: 40 characters, its first 39 and an ellipsis.
inline std::string LongNameAsKept() {
  std::string s = "Ocean ";
  for (int i = 0; i < 33; ++i) s += "\xc3\xa9";
  return s + "\xe2\x80\xa6";
}

}  // namespace testsupport
