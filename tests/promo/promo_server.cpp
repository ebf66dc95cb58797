/*
 * Serves canned HTTP replies to the promotion tests and makes PNG bytes for them. One catch-all
 * route leads to Handle, which logs the path, copies the matching Reply and answers from the copy;
 * streamed kinds go on producing data from a callback after Handle returns. Handlers run on server
 * threads while the test calls Set or reads the counts, so one mutex guards the three tables.
 */
#include "promo_server.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/texture.h"

namespace promotest {

PromoServer::PromoServer() { Init(); }

PromoServer::PromoServer(X509* cert, EVP_PKEY* key) : server_(cert, key) { Init(); }

// The route goes in before Start, so the first request already finds its handler.
void PromoServer::Init() {
  server_.routes().Get(".*",
                       [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
  server_.Start();
}

void PromoServer::Set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::vector<std::string> PromoServer::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

int PromoServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(requested_.begin(), requested_.end(), path));
}

size_t PromoServer::sent(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = sent_.find(path);
  return it == sent_.end() ? 0 : it->second;
}

void PromoServer::Handle(const httplib::Request& req, httplib::Response& res) {
  Reply reply = Reply::Empty(404);
  {
    // This block must end before count runs: count takes the same mutex, which is not recursive,
    // so a Body reply would otherwise lock up.
    std::lock_guard lock(mutex_);
    requested_.push_back(req.path);
    if (auto it = replies_.find(req.path); it != replies_.end()) reply = it->second;
  }
  const std::string path = req.path;
  // path is held by value because the streaming callbacks outlive this call.
  auto count = [this, path](size_t n) {
    std::lock_guard lock(mutex_);
    sent_[path] += n;
  };
  switch (reply.kind) {
    case Reply::Kind::Body:
      res.status = reply.status;
      if (!reply.body.empty()) res.set_content(reply.body, reply.contentType);
      count(reply.body.size());
      return;
    case Reply::Kind::HugeChunked:
      // The closure's own sent carries over between calls, one chunk each. Totals round up to
      // whole 64 KiB chunks: size 100000 gives two writes, 131072 bytes. A failed write, as when
      // the client hangs up, ends the reply at once.
      res.set_chunked_content_provider(reply.contentType, [this, total = reply.size, count, sent = size_t{0}](
                                                              size_t, httplib::DataSink& sink) mutable {
        static const std::string chunk(64 << 10, '[');
        if (server_.stopping || sent >= total) {
          sink.done();
          return true;
        }
        if (!sink.write(chunk.data(), chunk.size())) return false;
        sent += chunk.size();
        count(chunk.size());
        return true;
      });
      return;
    case Reply::Kind::Drip:
      res.set_chunked_content_provider("text/plain",
                                       [this, count, sent = 0](size_t, httplib::DataSink& sink) mutable {
                                         // One byte a second for at most a minute, in slices that notice the
                                         // end of the test.
                                         if (sent >= 60 || server_.stopping) return false;
                                         if (!sink.write("[", 1)) return false;
                                         ++sent;
                                         count(1);
                                         for (int i = 0; i < 20 && !server_.stopping; ++i)
                                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                         return true;
                                       });
      return;
    case Reply::Kind::RedirectLoop:
      // Each hop comes back through Handle, so hits(path) ends up one more than the redirects the
      // client followed.
      res.set_redirect(req.path);
      return;
    case Reply::Kind::RedirectTo:
      res.set_redirect(reply.body);
      return;
  }
}

std::string TestPng(int w, int h, uint32_t rgb) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 255);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = uint8_t(rgb >> 16);
    px[i + 1] = uint8_t(rgb >> 8);
    px[i + 2] = uint8_t(rgb);
  }
  // The pid separates test processes running side by side, the serial the calls within one.
  static int serial = 0;
  const auto file = std::filesystem::temp_directory_path() /
                    ("promo-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".png");
  if (!platform::WritePng(file.string(), px.data(), w, h, true)) return {};
  std::ifstream f(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  std::filesystem::remove(file);
  return bytes;
}

std::string PngClaiming(uint32_t w, uint32_t h) {
  std::string png = TestPng(16, 16, 0x3366cc);
  for (int i = 0; i < 4; ++i) {  // IHDR width and height, big-endian, at bytes 16 and 20
    // For w = 40000 (0x9C40) the bytes are 00 00 9C 40. The pixel data stays 16 by 16, so the
    // string is small whatever size it claims.
    png[16 + i] = char(w >> (24 - 8 * i));
    png[20 + i] = char(h >> (24 - 8 * i));
  }
  return png;
}

}  // namespace promotest
