// The JSON documents the game reads from its servers: the promotion list (an array of games,
// JsonHelper::GetArray), the promotion panel and house-ad lists and the ads configuration
// (objects, JsonHelper::FromJson), plus a record with every other field type the reader
// supports. Each result is checked against a plain reading of the same text with
// nlohmann-json: a document is read only when it is JSON, at most JsonHelper::kMaxBytes long
// and nested at most kMaxDepth deep; fields match by exact name and type, else stay empty.
//
// Input: the document. A first byte of 0xFF (never in JSON) means: the rest is the
// document, placed after enough spaces that its length lands within 128 bytes of kMaxBytes
// (the second byte picks where), so the size cap is reached from a small input.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ads/global_variables.h"
#include "fuzz_check.h"
#include "platform/ads/ad_runtime.h"
#include "platform/log.h"
#include "platform/net/json_reader.h"
#include "platform/net/remote_text.h"
#include "promo/more_game.h"
#include "promo/more_games.h"

namespace {

using nlohmann::json;
using platform::Field;
using platform::JsonHelper;

// Every other field type the reader fills.
struct Inner {
  std::string label;
  int value = 0;
  static auto JsonFields() {
    return std::tuple{Field("label", &Inner::label), Field("value", &Inner::value)};
  }
};
struct Probe {
  int count = 0;
  int64_t big = 0;
  uint8_t small = 0;
  unsigned width = 0;
  bool flag = false;
  double ratio = 0;
  float scale = 0;
  std::string name;
  std::vector<int> numbers;
  std::vector<std::string> tags;
  Inner inner;
  std::vector<Inner> inners;
  std::vector<std::vector<int>> grid;
  static auto JsonFields() {
    return std::tuple{
        Field("count", &Probe::count), Field("big", &Probe::big),     Field("small", &Probe::small),
        Field("width", &Probe::width), Field("flag", &Probe::flag),   Field("ratio", &Probe::ratio),
        Field("scale", &Probe::scale), Field("name", &Probe::name),   Field("numbers", &Probe::numbers),
        Field("tags", &Probe::tags),   Field("inner", &Probe::inner), Field("inners", &Probe::inners),
        Field("grid", &Probe::grid)};
  }
};

void ExpectRecord(const json& o, Inner& r);
void ExpectRecord(const json& o, Probe& r);
void ExpectRecord(const json& o, MoreGame::Game& r);
void ExpectRecord(const json& o, MoreGames::Game& r);
void ExpectRecord(const json& o, MoreGames::GameList& r);
void ExpectRecord(const json& o, platform::ads::HouseGame& r);
void ExpectRecord(const json& o, platform::ads::HouseGameList& r);
void ExpectRecord(const json& o, GlobalVariables::GameAds& r);
void ExpectRecord(const json& o, GlobalVariables::GameList& r);

// The reference reading, field by field. Every JSON value the DOM holds fits: integers as
// nlohmann's int64 or uint64, numbers as double.
// A string field is tidied as its kind says (names cut, over-long addresses refused), and an
// array gives at most its first kMaxRemoteEntries elements.
template <class T>
void Expect(const json* v, T& out, platform::RemoteText kind = platform::RemoteText::Plain);

template <class T>
void ExpectMember(const json& object, const char* name, T& out,
                  platform::RemoteText kind = platform::RemoteText::Plain) {
  auto it = object.find(name);
  Expect(it == object.end() ? nullptr : &*it, out, kind);
}

template <class T>
void Expect(const json* v, T& out, platform::RemoteText kind) {
  out = T{};
  if (!v) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (v->is_string()) out = platform::TidyRemoteText(v->get<std::string>(), kind);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v->is_boolean()) out = v->get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    // In range of T: as a signed or an unsigned 64-bit integer of the document.
    if (v->is_number_unsigned()) {
      const uint64_t u = v->get<uint64_t>();
      if (u <= static_cast<uint64_t>(INT64_MAX) && u <= static_cast<uint64_t>(std::numeric_limits<T>::max()))
        out = static_cast<T>(u);
    } else if (v->is_number_integer()) {
      const int64_t i = v->get<int64_t>();
      if (i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
          (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<T>::max())))
        out = static_cast<T>(i);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v->is_number()) out = static_cast<T>(v->get<double>());
  } else if constexpr (platform::json_detail::IsVector<T>::value) {
    if (!v->is_array()) return;
    out.resize(std::min(v->size(), platform::kMaxRemoteEntries));
    for (size_t i = 0; i < out.size(); ++i) Expect(&(*v)[i], out[i], kind);
  } else {
    if (v->is_object()) ExpectRecord(*v, out);
  }
}

void ExpectRecord(const json& o, Inner& r) {
  ExpectMember(o, "label", r.label);
  ExpectMember(o, "value", r.value);
}
void ExpectRecord(const json& o, Probe& r) {
  ExpectMember(o, "count", r.count);
  ExpectMember(o, "big", r.big);
  ExpectMember(o, "small", r.small);
  ExpectMember(o, "width", r.width);
  ExpectMember(o, "flag", r.flag);
  ExpectMember(o, "ratio", r.ratio);
  ExpectMember(o, "scale", r.scale);
  ExpectMember(o, "name", r.name);
  ExpectMember(o, "numbers", r.numbers);
  ExpectMember(o, "tags", r.tags);
  ExpectMember(o, "inner", r.inner);
  ExpectMember(o, "inners", r.inners);
  ExpectMember(o, "grid", r.grid);
}
template <class Game>  // MoreGame::Game and MoreGames::Game
void ExpectGame(const json& o, Game& r) {
  ExpectMember(o, "Name", r.Name, platform::RemoteText::Name);
  ExpectMember(o, "Description", r.Description, platform::RemoteText::Description);
  ExpectMember(o, "IconUrl", r.IconUrl, platform::RemoteText::Url);
  ExpectMember(o, "StoreUrl", r.StoreUrl, platform::RemoteText::Url);
}
void ExpectRecord(const json& o, MoreGame::Game& r) { ExpectGame(o, r); }
void ExpectRecord(const json& o, MoreGames::Game& r) { ExpectGame(o, r); }
void ExpectRecord(const json& o, MoreGames::GameList& r) { ExpectMember(o, "allgames", r.allgames); }
void ExpectRecord(const json& o, platform::ads::HouseGame& r) {
  ExpectMember(o, "Name", r.Name, platform::RemoteText::Name);
  ExpectMember(o, "IconUrl", r.IconUrl, platform::RemoteText::Url);
  ExpectMember(o, "StoreUrl", r.StoreUrl, platform::RemoteText::Url);
}
void ExpectRecord(const json& o, platform::ads::HouseGameList& r) { ExpectMember(o, "allgames", r.allgames); }
void ExpectRecord(const json& o, GlobalVariables::GameAds& r) {
  ExpectMember(o, "namee", r.namee, platform::RemoteText::Name);
  ExpectMember(o, "idd", r.idd, platform::RemoteText::Identifier);
  ExpectMember(o, "bann", r.bann, platform::RemoteText::Identifier);
  ExpectMember(o, "intt", r.intt, platform::RemoteText::Identifier);
}
void ExpectRecord(const json& o, GlobalVariables::GameList& r) { ExpectMember(o, "gameads", r.gameads); }

// Equality of the fields that come from the document (a Game's Icon is not one of them).
bool Same(const std::string& a, const std::string& b) { return a == b; }
template <class T>
requires std::is_arithmetic_v<T>
bool Same(T a, T b) { return a == b; }
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b);
bool Same(const Inner& a, const Inner& b) { return a.label == b.label && a.value == b.value; }
bool Same(const Probe& a, const Probe& b) {
  return a.count == b.count && a.big == b.big && a.small == b.small && a.width == b.width &&
         a.flag == b.flag && a.ratio == b.ratio && a.scale == b.scale && a.name == b.name &&
         Same(a.numbers, b.numbers) && Same(a.tags, b.tags) && Same(a.inner, b.inner) &&
         Same(a.inners, b.inners) && Same(a.grid, b.grid);
}
template <class Game>
requires requires(Game g) { g.Description; }
bool Same(const Game& a, const Game& b) {
  return a.Name == b.Name && a.Description == b.Description && a.IconUrl == b.IconUrl &&
         a.StoreUrl == b.StoreUrl;
}
bool Same(const platform::ads::HouseGame& a, const platform::ads::HouseGame& b) {
  return a.Name == b.Name && a.IconUrl == b.IconUrl && a.StoreUrl == b.StoreUrl;
}
bool Same(const GlobalVariables::GameAds& a, const GlobalVariables::GameAds& b) {
  return a.namee == b.namee && a.idd == b.idd && a.bann == b.bann && a.intt == b.intt;
}
bool Same(const MoreGames::GameList& a, const MoreGames::GameList& b) { return Same(a.allgames, b.allgames); }
bool Same(const platform::ads::HouseGameList& a, const platform::ads::HouseGameList& b) {
  return Same(a.allgames, b.allgames);
}
bool Same(const GlobalVariables::GameList& a, const GlobalVariables::GameList& b) {
  return Same(a.gameads, b.gameads);
}
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!Same(static_cast<const T&>(a[i]), static_cast<const T&>(b[i]))) return false;
  return true;
}

// Whether the text is one JSON value, and how deeply it nests, without building it: the
// SAX parser keeps its own stack, so no document is too deep for it.
struct Shape : nlohmann::json_sax<json> {
  int depth = 0, deepest = 0;
  bool Open() {
    deepest = std::max(deepest, ++depth);
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// The document as the reader may see it: nullopt when it must be refused. `core` is the
// text after any leading spaces (which change neither validity nor depth), `size` the whole
// text's length.
std::optional<json> Readable(std::string_view core, size_t size) {
  // nlohmann-json stops reading at a NUL byte, but JSON allows none (RFC 8259: not
  // whitespace, and escaped inside strings): "[]\0junk" is no document.
  if (size > JsonHelper::kMaxBytes || core.find('\0') != std::string_view::npos) return std::nullopt;
  Shape shape;
  if (!json::sax_parse(core, &shape) || shape.deepest > JsonHelper::kMaxDepth) return std::nullopt;
  return json::parse(core, nullptr, false);
}

template <class T>
void CheckFromJson(const std::string& text, const std::optional<json>& doc, const char* what) {
  const std::optional<T> got = JsonHelper::FromJson<T>(text);
  if (!doc || !doc->is_object()) {
    fuzz::Check(!got, what);
    return;
  }
  T want{};
  ExpectRecord(*doc, want);
  fuzz::Check(got && Same(*got, want), what);
}

template <class T>
void CheckGetArray(const std::string& text, const std::optional<json>& doc, const char* what) {
  const std::vector<T> got = JsonHelper::GetArray<T>(text);
  std::vector<T> want;
  if (doc && doc->is_array()) Expect(&*doc, want);
  fuzz::Check(Same(got, want), what);
}

// The document, and the offset of its content after the padding of the 0xFF form.
std::pair<std::string, size_t> Document(const uint8_t* data, size_t size) {
  const char* chars = reinterpret_cast<const char*>(data);
  if (size == 0 || data[0] != 0xFF) return {std::string(chars, size), 0};
  const int offset = size > 1 ? data[1] - 128 : 0;
  const size_t skip = std::min<size_t>(size, 2);
  const int64_t spaces =
      static_cast<int64_t>(JsonHelper::kMaxBytes) + offset - static_cast<int64_t>(size - skip);
  const size_t pad = static_cast<size_t>(std::max<int64_t>(spaces, 0));
  return {std::string(pad, ' ') + std::string(chars + skip, size - skip), pad};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::ClearCaptured();
  const auto [text, pad] = Document(data, size);
  const std::optional<json> doc = Readable(std::string_view(text).substr(pad), text.size());
  if (pad > 0) {
    // A megabyte each time (libFuzzer is told to spend less time on slow inputs): one way in,
    // GetArray (which adds its wrapper's nine bytes to the text) or FromJson, against the cap.
    if (size > 1 && data[1] % 2)
      CheckGetArray<MoreGame::Game>(text, doc, "GetArray<MoreGame::Game> differs from the plain reading");
    else
      CheckFromJson<MoreGames::GameList>(text, doc,
                                         "FromJson<MoreGames::GameList> differs from the plain reading");
    return 0;
  }
  CheckGetArray<MoreGame::Game>(text, doc, "GetArray<MoreGame::Game> differs from the plain reading");
  CheckGetArray<Probe>(text, doc, "GetArray<Probe> differs from the plain reading");
  CheckFromJson<MoreGames::GameList>(text, doc,
                                     "FromJson<MoreGames::GameList> differs from the plain reading");
  CheckFromJson<platform::ads::HouseGameList>(text, doc,
                                              "FromJson<HouseGameList> differs from the plain reading");
  CheckFromJson<GlobalVariables::GameList>(
      text, doc, "FromJson<GlobalVariables::GameList> differs from the plain reading");
  CheckFromJson<Probe>(text, doc, "FromJson<Probe> differs from the plain reading");
  return 0;
}
