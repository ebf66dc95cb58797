// Texts that arrive from a server, kept to what the game can show. SDL_ttf lays out wrapped
// text in time that grows about with the square of its length, so a 40 KB game name took
// seconds a frame; an address is refused rather than cut, as a cut one names another page.
//
// The JSON reader applies these as it fills a record (a field names its kind, see
// json_reader.h), so every record from a server is tidied before anything reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class RemoteText {
  Plain,        // kept as it came
  Name,         // a game's name: at most kMaxNameChars characters
  Description,  // a line under a name: at most kMaxDescriptionChars characters
  Url,          // an address: empty (refused) when over kMaxUrlBytes
  Identifier,   // an ad unit or application id: empty (refused) when over kMaxIdentifierBytes
};

inline constexpr size_t kMaxNameChars = 40;  // what a banner strip or a slot label holds
inline constexpr size_t kMaxDescriptionChars = 160;
inline constexpr size_t kMaxUrlBytes = 2048;  // what browsers and stores take in practice
inline constexpr size_t kMaxIdentifierBytes = 256;
// The most records taken from one array of a document: our lists hold a handful of games.
inline constexpr size_t kMaxRemoteEntries = 100;

// `text` cut to at most `maxChars` UTF-8 characters, on a character boundary; a cut text ends
// in an ellipsis, "…", which is one of those characters. A stray continuation byte counts as
// a character of its own and a character has at most four bytes, so bytes that are not UTF-8
// are bounded too (at most 4 x maxChars bytes).
std::string CutToCharacters(std::string_view text, size_t maxChars);

// `text` as a field of that kind keeps it.
std::string TidyRemoteText(std::string text, RemoteText kind);

}  // namespace platform
