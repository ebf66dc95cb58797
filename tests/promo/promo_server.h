// A loopback server for the promotion tests: each path answers from a table the test fills
// (a document, an icon, an error page, or one of the hostile answers below), and every
// request and byte sent is counted. 127.0.0.1 only; handlers give up when the test ends.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "net/loopback.h"

namespace promotest {

struct Reply {
  enum class Kind {
    Body,          // status, content type and body as given
    HugeChunked,   // 200, chunked, `size` bytes of '[' (far past any cap)
    Drip,          // 200, chunked, one byte a second
    RedirectLoop,  // 302 back to itself, for ever
    RedirectTo,    // 302 to `body` (an absolute address)
  };
  Kind kind = Kind::Body;
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  size_t size = 0;

  static Reply Json(std::string text, int status = 200) {
    return {Kind::Body, status, "application/json", std::move(text)};
  }
  static Reply Html(std::string text, int status) {
    return {Kind::Body, status, "text/html", std::move(text)};
  }
  static Reply Png(std::string bytes) { return {Kind::Body, 200, "image/png", std::move(bytes)}; }
  static Reply Empty(int status) { return {Kind::Body, status, "text/plain", ""}; }
  static Reply Huge(size_t bytes) { return {Kind::HugeChunked, 200, "application/json", "", bytes}; }
  static Reply Drip() { return {Kind::Drip, 200, "text/plain", ""}; }
  static Reply Loop() { return {Kind::RedirectLoop, 302, "", ""}; }
  static Reply Redirect(std::string to) { return {Kind::RedirectTo, 302, "", std::move(to)}; }
};

class PromoServer {
 public:
  PromoServer();                           // plain HTTP
  PromoServer(X509* cert, EVP_PKEY* key);  // HTTPS
  ~PromoServer() = default;

  // Before or after Start; a path with no entry answers 404 with an empty body.
  void Set(const std::string& path, Reply reply);
  std::string Url(const std::string& path) const { return server_.Url(path); }

  // Requests received per path, in arrival order, and body bytes written per path.
  std::vector<std::string> requested() const;
  int hits(const std::string& path) const;
  size_t sent(const std::string& path) const;

 private:
  void Handle(const httplib::Request& req, httplib::Response& res);
  void Init();

  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requested_;
  std::map<std::string, size_t> sent_;
  // Last, so that it stops (and its handlers end) before the tables above go.
  nettest::LoopbackServer server_;
};

// A real PNG of `w` x `h` from the game's own writer, one colour: `rgb` (0xRRGGBB).
std::string TestPng(int w, int h, uint32_t rgb);
// A good PNG whose header then claims `w` x `h`.
std::string PngClaiming(uint32_t w, uint32_t h);

}  // namespace promotest
