// HTTP(S) GET for frame-stepped tasks: libcurl's multi interface, advanced once a frame by
// the engine (Http::Poll, in Engine::Step just before waiting tasks resume). Nothing here
// blocks the frame loop and nothing runs on another thread.
//
//   auto request = Http::Get(url);            // starts at once; never null
//   co_await WaitForRequest{request};         // or: auto done = co_await WaitForHttp{Http::Get(url)};
//   if (request->transportFailed()) ...;      // no connection, time-out, over a cap, refused redirect
//   request->status(), request->body()        // a 404 with a body is a completed request
//
// Every transfer, whatever the caller asks: http and https only (redirects too; a caller may
// narrow that to https), at most 5
// redirects, certificates and host names verified, a connect and a whole-request time-out,
// and a body cap counted as bytes arrive (1 MiB for documents, 4 MiB for images; headers
// 256 KiB).
// A GET sends no body, so there is no chunked request encoding to turn off; chunked
// responses are decoded by curl and capped like any other.
// Dropping every reference to an unfinished request aborts its transfer at the next Poll.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/task.h"

namespace platform {

enum class BodyKind { Document, Image };

// The schemes a transfer may use, its redirects included. HttpsOnly: an http address, or a
// redirect to one, ends the request as a transport failure (the configuration documents are
// served over HTTPS, and a redirect must not take them to plain HTTP).
enum class Schemes { HttpAndHttps, HttpsOnly };

class HttpRequest : public Pending {
 public:
  bool IsDone() const override { return done_; }

  // Meaningful once IsDone(). A transport failure has a reason text and no usable body.
  bool transportFailed() const { return failed_; }
  const std::string& error() const { return error_; }
  long status() const { return status_; }            // HTTP status of the last response, 0 if none
  const std::string& body() const { return body_; }  // bytes, not necessarily text
  const std::string& url() const { return url_; }
  const std::string& finalUrl() const { return finalUrl_; }  // after redirects
  BodyKind kind() const { return kind_; }
  // Body bytes received so far, counted also for a transfer stopped at its cap.
  size_t bytesReceived() const { return received_; }

 private:
  friend class Http;
  void FailWith(std::string reason);
  std::string url_, finalUrl_, error_, body_;
  BodyKind kind_ = BodyKind::Document;
  long status_ = 0;
  size_t received_ = 0;
  bool done_ = false, failed_ = false;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// Limits applied to every transfer. Tests shorten the time-outs; the game keeps the defaults.
struct HttpLimits {
  long connectTimeoutMs = 10'000;
  // Without a limit a server that never finishes would hold its task for ever.
  long totalTimeoutMs = 30'000;
  long maxRedirects = 5;
  size_t documentBytes = size_t{1} << 20;  // JSON documents are a few kilobytes
  size_t imageBytes = size_t{4} << 20;     // icons are at most 1024 x 1024 pixels' worth
  size_t headerBytes = size_t{256} << 10;  // all response headers of a transfer, redirects included
};

class Http {
 public:
  // Starts a GET. A request that cannot even start (no curl, an address curl rejects) comes
  // back already done, as a transport failure.
  static HttpRequestPtr Get(const std::string& url, BodyKind kind = BodyKind::Document,
                            Schemes schemes = Schemes::HttpAndHttps);

  // Advances every transfer without waiting and completes the finished ones. Once a frame.
  static void Poll();
  // Aborts every transfer; requests still referenced end as transport failures. Called by
  // Engine::Shutdown.
  static void Shutdown();
  static size_t inFlight();

  // A PEM file of certificates trusted in addition to the system's (empty: none). Applies to
  // transfers started afterwards; an unreadable file is logged and ignored.
  static void SetExtraCaFile(const std::string& path);

  static void SetLimits(const HttpLimits& limits);
  static const HttpLimits& limits();
};

// co_await WaitForHttp{request} suspends until the request is done and hands it back. Like
// WaitForRequest it has a declared constructor: see the g++ 12 note there.
struct WaitForHttp {
  WaitForHttp(HttpRequestPtr r) : request(std::move(r)) {}
  HttpRequestPtr request;
  bool await_ready() const noexcept { return !request || request->IsDone(); }
  void await_suspend(Task::Handle h) const noexcept {
    h.promise().wait = WaitKind::Request;
    h.promise().pending = request;
  }
  HttpRequestPtr await_resume() const noexcept { return request; }
};

}  // namespace platform
