// Filling plain records from JSON documents that come from a server, by exact field name.
//
// A record lists its fields once, as (name, member) pairs:
//   struct GameAds {
//     std::string namee, idd;
//     int order = 0;
//     static auto JsonFields() { return std::tuple{Field("namee", &GameAds::namee),
//                                                  Field("idd", &GameAds::idd), Field("order",
//                                                  &GameAds::order)}; }
//   };
//   std::optional<GameAds> ads = JsonHelper::FromJson<GameAds>(body);
//
// Field types: std::string, bool, integers, floating point, another record, and
// std::vector of any of these. Names match exactly and case-sensitively; keys the record
// lacks are ignored; a missing key or a value of another JSON type (a number for a string,
// 3.5 or 1e20 for an int, null) leaves the field at its default, empty value.
//
// Documents come from servers, so what they hold is kept small before anything lays it out:
// a string field may name the kind of text it holds, Field("Name", &Game::Name,
// RemoteText::Name), which cuts or refuses it as remote_text.h says (also for each string of
// a vector field), and an array gives at most kMaxRemoteEntries elements, the first ones.
//
// Documents are refused before parsing when over kMaxBytes or nested deeper than kMaxDepth:
// the JSON library copies, compares and prints values recursively, so a document a few
// hundred thousand levels deep would overflow the stack. Nothing here throws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/net/remote_text.h"

namespace platform {

// One value of a parsed document, valid while its JsonDocument lives. Accessors on a value
// of another kind answer nullopt, an invalid node or 0.
class JsonNode {
 public:
  JsonNode() = default;
  bool valid() const { return node_ != nullptr; }
  bool IsObject() const;
  bool IsArray() const;
  JsonNode Member(std::string_view key) const;  // invalid unless an object with that key
  size_t size() const;                          // elements of an array, else 0
  JsonNode At(size_t index) const;
  std::optional<std::string> AsString() const;
  std::optional<int64_t> AsInt() const;  // integers only (no 3.0), within int64
  std::optional<double> AsNumber() const;
  std::optional<bool> AsBool() const;

 private:
  friend class JsonDocument;
  explicit JsonNode(const void* node) : node_(node) {}
  const void* node_ = nullptr;
};

class JsonDocument {
 public:
  struct Limits {
    size_t maxBytes;
    int maxDepth;
  };
  // nullopt, logged, for text over the limits or that is not JSON.
  static std::optional<JsonDocument> Parse(std::string_view text, Limits limits);
  JsonNode root() const;

  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;
  ~JsonDocument();

 private:
  struct Impl;
  explicit JsonDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

template <class Record, class Member>
struct JsonField {
  const char* name;
  Member Record::*member;
  RemoteText kind = RemoteText::Plain;  // for a string, or a vector of strings
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* name, Member Record::*member,
                                          RemoteText kind = RemoteText::Plain) {
  return {name, member, kind};
}

template <class T>
concept JsonRecord = requires {
  T::JsonFields();
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <JsonRecord R>
void FillRecord(JsonNode object, R& record);
void LogNotAnObject();
void LogNotAnArray();

// Sets `out` from `n`, or to its empty value when `n` holds another JSON type; a string
// becomes what a text of `kind` keeps.
template <class T>
void ReadValue(JsonNode n, T& out, RemoteText kind = RemoteText::Plain) {
  out = T{};
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto v = n.AsString()) out = TidyRemoteText(std::move(*v), kind);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto v = n.AsBool()) out = *v;
  } else if constexpr (std::is_integral_v<T>) {
    auto v = n.AsInt();
    if (v && *v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
        (*v < 0 || static_cast<uint64_t>(*v) <= static_cast<uint64_t>(std::numeric_limits<T>::max())))
      out = static_cast<T>(*v);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto v = n.AsNumber()) out = static_cast<T>(*v);
  } else if constexpr (IsVector<T>::value) {
    if (!n.IsArray()) return;
    out.resize(std::min(n.size(), kMaxRemoteEntries));
    for (size_t i = 0; i < out.size(); ++i) ReadValue(n.At(i), out[i], kind);
  } else {
    static_assert(JsonRecord<T>, "a JSON field is a string, bool, number, record or vector of those");
    if (n.IsObject()) FillRecord(n, out);
  }
}

template <JsonRecord R>
void FillRecord(JsonNode object, R& record) {
  std::apply(
      [&](const auto&... field) {
        (..., [&] {
          if (JsonNode v = object.Member(field.name); v.valid())
            ReadValue(v, record.*(field.member), field.kind);
        }());
      },
      R::JsonFields());
}

}  // namespace json_detail

// The record that GetArray reads: one field, "data", an array of T.
template <class T>
struct Wrapper {
  std::vector<T> data;
  static auto JsonFields() { return std::tuple{Field("data", &Wrapper::data)}; }
};

class JsonHelper {
 public:
  static constexpr size_t kMaxBytes = size_t{1} << 20;  // the HTTP document cap
  static constexpr int kMaxDepth = 64;                  // our documents nest 3 levels

  // The record from a document whose top level is an object; nullopt (logged) otherwise.
  template <JsonRecord T>
  static std::optional<T> FromJson(std::string_view text) {
    return FromDocument<T>(text, {kMaxBytes, kMaxDepth});
  }

  // A document whose top level is an array of records, read as the `data` of a Wrapper<T>
  // (as if the text were wrapped as {"data":TEXT}). The text is parsed on its own first, so
  // only text that is exactly one JSON array gives records: wrapping unchecked text would let
  // `[],"data":[...]` or `1,"data":[...]` slip other entries in. Anything else (logged) answers
  // an empty array. Elements that are not objects are empty records.
  template <JsonRecord T>
  static std::vector<T> GetArray(std::string_view text) {
    auto doc = JsonDocument::Parse(text, {kMaxBytes, kMaxDepth});
    if (!doc) return {};
    if (!doc->root().IsArray()) {
      json_detail::LogNotAnArray();
      return {};
    }
    return RecordsOf<T>(doc->root());
  }

  // The records of an array of a parsed document (for a caller that looked at the document
  // first); nothing for a node that is not an array.
  template <JsonRecord T>
  static std::vector<T> RecordsOf(JsonNode array) {
    Wrapper<T> w;
    json_detail::ReadValue(array, w.data);
    return std::move(w.data);
  }

 private:
  template <JsonRecord T>
  static std::optional<T> FromDocument(std::string_view text, JsonDocument::Limits limits) {
    auto doc = JsonDocument::Parse(text, limits);
    if (!doc) return std::nullopt;
    if (!doc->root().IsObject()) {
      json_detail::LogNotAnObject();
      return std::nullopt;
    }
    T record{};
    json_detail::FillRecord(doc->root(), record);
    return record;
  }
};

}  // namespace platform
