// Standard base64 (RFC 4648: A-Z a-z 0-9 + /, "=" padding, no line breaks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace platform {

std::string Base64Encode(const uint8_t* data, size_t size);
// Decoded length of a well-formed text of this length and padding, without decoding it.
size_t Base64DecodedSize(std::string_view text);
// nullopt when the text is not canonical base64 (bad character, bad length, bad padding).
std::optional<PageBuffer> Base64Decode(std::string_view text);
// Decodes into `out`, which must hold exactly Base64DecodedSize(text) bytes; false (with `out`
// partly written) when the text is not canonical base64 or `size` does not match.
bool Base64DecodeInto(std::string_view text, uint8_t* out, size_t size);

}  // namespace platform
