/*
 * Turns a finished image request into a texture. DecodeDownloadedImage first asks
 * ImageDownloadError whether the body is usable, then decodes it, and both kinds of failure end in
 * one log line and the optional error text.
 */
#include "platform/net/image_download.h"

#include "platform/log.h"

namespace platform {

std::optional<std::string> ImageDownloadError(const HttpRequest& request) {
  if (!request.IsDone()) return "the download has not finished";
  // Tested before the status, which can be 0 or even 200 when a transfer broke off.
  if (request.transportFailed()) return request.error();
  if (request.status() >= 400) return "HTTP status " + std::to_string(request.status());
  return std::nullopt;
}

TexturePtr DecodeDownloadedImage(const HttpRequest& request, std::string* error) {
  std::string reason;
  TexturePtr texture;
  if (auto e = ImageDownloadError(request)) {
    reason = *e;
  } else {
    texture = DecodeTexture(reinterpret_cast<const uint8_t*>(request.body().data()), request.body().size(),
                            request.finalUrl(), kIconLimits);
    if (!texture)
      reason =
          "not a PNG or JPEG image of at most 1048576 pixels and 4096 on a side";  // DecodeTexture logged why
  }
  if (!texture) {
    Log::Error("Image download " + request.url() + ": " + reason);
    if (error) *error = reason;
  }
  return texture;
}

}  // namespace platform
