/*
 * Parses untrusted JSON text into an owned document and reads it through light node handles that
 * point into it. Parse runs its cheap checks on size, nesting and NUL bytes before the parser
 * builds anything. Lookups that fail give an empty node, and reading an empty node gives nullopt
 * or size 0, so calls can be chained and only the final value tested.
 */
#include "platform/net/json_reader.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform {
namespace {

using Json = nlohmann::json;

const Json* J(const void* node) { return static_cast<const Json*>(node); }

// The deepest bracket nesting outside strings, stopping as soon as it passes `limit`, so the
// parser (and every later copy of the values) never sees a deeper document.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings stay uncounted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, "[[1]]" passes and "[[[" stops at its third bracket.
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      // Brackets are not matched by kind here; mismatched ones are left for the parser to reject.
      --depth;
    }
  }
  return true;
}

}  // namespace

bool JsonNode::IsObject() const { return node_ && J(node_)->is_object(); }
bool JsonNode::IsArray() const { return node_ && J(node_)->is_array(); }

JsonNode JsonNode::Member(std::string_view key) const {
  if (!IsObject()) return {};
  const Json& o = *J(node_);
  auto it = o.find(key);
  // The node points at the value inside the document, so it must not outlive that document.
  return it == o.end() ? JsonNode{} : JsonNode(&*it);
}

size_t JsonNode::size() const { return IsArray() ? J(node_)->size() : 0; }

JsonNode JsonNode::At(size_t index) const {
  // Also covers empty nodes and non-arrays, whose size is 0.
  if (index >= size()) return {};
  return JsonNode(&(*J(node_))[index]);
}

std::optional<std::string> JsonNode::AsString() const {
  if (!node_ || !J(node_)->is_string()) return std::nullopt;
  return J(node_)->get<std::string>();
}

std::optional<int64_t> JsonNode::AsInt() const {
  if (!node_) return std::nullopt;
  const Json& v = *J(node_);
  // Must come before the general integer test, which is true for unsigned values too.
  // 9223372036854775808, one above the int64_t maximum, gives nullopt instead of wrapping to a
  // negative number.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  // Numbers stored as floating point, such as 1.0, are not integers here and give nullopt.
  if (v.is_number_integer()) return v.get<int64_t>();
  return std::nullopt;
}

std::optional<double> JsonNode::AsNumber() const {
  // Accepts integers as well; those beyond 2^53 may be rounded.
  if (!node_ || !J(node_)->is_number()) return std::nullopt;
  return J(node_)->get<double>();
}

std::optional<bool> JsonNode::AsBool() const {
  if (!node_ || !J(node_)->is_boolean()) return std::nullopt;
  return J(node_)->get<bool>();
}

// Held on the heap, so moving a JsonDocument leaves the value in place and nodes taken earlier
// stay valid.
struct JsonDocument::Impl {
  Json value;
};

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

// Needs a document that has not been moved from, since a move leaves impl_ null.
JsonNode JsonDocument::root() const { return JsonNode(&impl_->value); }

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, Limits limits) {
  if (text.size() > limits.maxBytes) {
    Log::Error("Json: refused a document of " + std::to_string(text.size()) + " bytes (at most " +
               std::to_string(limits.maxBytes) + ")");
    return std::nullopt;
  }
  if (!NestingWithin(text, limits.maxDepth)) {
    Log::Error("Json: refused a document nested deeper than " + std::to_string(limits.maxDepth) + " levels");
    return std::nullopt;
  }
  // nlohmann-json ends its input at a NUL byte, so "{}\0junk" would read as "{}"; JSON allows
  // no NUL outside an escape (RFC 8259), so such a text is no document.
  if (text.find('\0') != std::string_view::npos) {
    Log::Error("Json: not a JSON document (a NUL byte)");
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  // No exceptions: a malformed document comes back as a discarded value.
  impl->value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (impl->value.is_discarded()) {
    Log::Error("Json: not a JSON document");
    return std::nullopt;
  }
  return JsonDocument(std::move(impl));
}

void json_detail::LogNotAnObject() { Log::Error("Json: the document is not an object"); }
void json_detail::LogNotAnArray() { Log::Error("Json: the document is not an array"); }

}  // namespace platform
