#include "platform/net/remote_text.h"

#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view kEllipsis = "\xe2\x80\xa6";  // U+2026

bool Continuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

// The byte just past the character that starts at `i`: its continuation bytes, at most three.
size_t CharacterEnd(std::string_view text, size_t i) {
  size_t end = i + 1;
  while (end < text.size() && end - i < 4 && Continuation(text[end])) ++end;
  return end;
}

}  // namespace

std::string CutToCharacters(std::string_view text, size_t maxChars) {
  if (maxChars == 0) return {};
  size_t chars = 0, i = 0;
  // `keep`: where the text is cut if it turns out longer than maxChars, room for the ellipsis.
  size_t keep = 0;
  while (i < text.size()) {
    if (chars == maxChars) return std::string(text.substr(0, keep)).append(kEllipsis);
    i = CharacterEnd(text, i);
    if (++chars == maxChars - 1) keep = i;
  }
  return std::string(text);
}

std::string TidyRemoteText(std::string text, RemoteText kind) {
  switch (kind) {
    case RemoteText::Plain:
      return text;
    case RemoteText::Name:
      return CutToCharacters(text, kMaxNameChars);
    case RemoteText::Description:
      return CutToCharacters(text, kMaxDescriptionChars);
    case RemoteText::Url:
      return text.size() > kMaxUrlBytes ? std::string() : text;
    case RemoteText::Identifier:
      return text.size() > kMaxIdentifierBytes ? std::string() : text;
  }
  return text;
}

}  // namespace platform
