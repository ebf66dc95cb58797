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
// Documents are refused before parsing when over kMaxBytes or nested deeper than kMaxDepth:
// the JSON library copies, compares and prints values recursively, so a document a few
// hundred thousand levels deep would overflow the stack. Nothing here throws.
#pragma once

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
};

template <class Record, class Member>
constexpr JsonField<Record, Member> Field(const char* name, Member Record::*member) {
  return {name, member};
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

// Sets `out` from `n`, or to its empty value when `n` holds another JSON type.
template <class T>
void ReadValue(JsonNode n, T& out) {
  out = T{};
  if constexpr (std::is_same_v<T, std::string>) {
    if (auto v = n.AsString()) out = std::move(*v);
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
    out.resize(n.size());
    for (size_t i = 0; i < out.size(); ++i) ReadValue(n.At(i), out[i]);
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
          if (JsonNode v = object.Member(field.name); v.valid()) ReadValue(v, record.*(field.member));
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

  // A document whose top level is an array of records: the text is wrapped as
  // {"data":TEXT} and read as a Wrapper<T>. Anything else answers an empty array.
  template <JsonRecord T>
  static std::vector<T> GetArray(std::string_view text) {
    std::string wrapped = "{\"data\":";
    wrapped.append(text).append("}");
    // The wrapper adds one level and nine bytes to the caller's document; the limits stay
    // those of the caller's text.
    auto w = FromDocument<Wrapper<T>>(wrapped, {kMaxBytes + 9, kMaxDepth + 1});
    return w ? std::move(w->data) : std::vector<T>{};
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
