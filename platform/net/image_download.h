// Icons downloaded over HTTP: start with Http::Get(url, BodyKind::Image) (a 4 MiB cap), wait
// for the request, then decode it here.
#pragma once

#include <optional>
#include <string>

#include "platform/net/http.h"
#include "platform/texture.h"

namespace platform {

// Icons are shown a few hundred pixels wide; a larger one is refused before decoding. The cap
// is on the pixel count (what decoding costs), so a valid long banner such as 1100 x 8 keeps
// its full size and aspect; a side is capped only at the texture limit of phone GPUs.
inline constexpr ImageLimits kIconLimits{kMaxImageSide, kMaxImageSide, 1024 * 1024};

// Why a finished image request has no usable image body: a transport failure or an HTTP
// status of 400 or above. nullopt when the body can be decoded.
std::optional<std::string> ImageDownloadError(const HttpRequest& request);

// The decoded icon of a finished request, or nullptr when it reports a download error, or
// its image is broken, truncated or over kIconLimits. Failures are logged; `error`, when
// given, receives the reason.
TexturePtr DecodeDownloadedImage(const HttpRequest& request, std::string* error = nullptr);

}  // namespace platform
