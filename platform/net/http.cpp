// Transfers over libcurl's multi interface. One multi handle for the process; each request
// is one easy handle, created by Get, advanced by Poll and freed when it finishes, when its
// request is dropped, or at Shutdown.
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// One transfer in flight. The body grows here and moves into the request when it finishes,
// so a request that is dropped meanwhile is never written to.
struct Transfer {
  CURL* easy = nullptr;
  std::weak_ptr<HttpRequest> request;
  std::string body;
  size_t cap = 0;
  size_t received = 0;
  size_t headerBytes = 0, headerCap = 0;
  bool overCap = false, headersOverCap = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

struct State {
  bool curlReady = false;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  HttpLimits limits;
  std::string caBundle;  // the system's certificates plus the extra file; empty: curl's default

  ~State() {
    for (auto& t : transfers) {
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
    }
    if (multi) curl_multi_cleanup(multi);
    if (curlReady) curl_global_cleanup();
  }
};

State& S() {
  static State state;
  return state;
}

// curl_global_init is not thread-safe and must run once: the first request does it, on the
// main thread like everything else here.
bool EnsureCurl() {
  State& s = S();
  if (!s.curlReady) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      Log::Error("Http: curl_global_init failed");
      return false;
    }
    s.curlReady = true;
  }
  if (!s.multi) s.multi = curl_multi_init();
  if (!s.multi) Log::Error("Http: curl_multi_init failed");
  return s.multi != nullptr;
}

// curl's own size limit does not stop a chunked body of unknown length (curl 7.88), so the
// cap is counted here, as the bytes arrive.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->received += n;
  if (t->received > t->cap) {
    t->overCap = true;
    return 0;  // any short count aborts the transfer with CURLE_WRITE_ERROR
  }
  t->body.append(data, n);
  return n;
}

// Headers of every response of the transfer (redirects included) count against their own
// cap: a server could otherwise send headers until the time-out.
size_t CountHeader(char* data, size_t size, size_t count, void* user) {
  (void)data;
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  t->headerBytes += n;
  if (t->headerBytes > t->headerCap) {
    t->headersOverCap = true;
    return 0;
  }
  return n;
}

std::optional<std::string> ReadSmallFile(const std::string& path, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || text.size() > maxBytes) return std::nullopt;
  return text;
}

// The bundle curl verifies against by default (its built-in CA file).
std::string SystemCaBundle() {
  CURL* e = curl_easy_init();
  if (!e) return {};
  char* path = nullptr;
  std::string out;
  if (curl_easy_getinfo(e, CURLINFO_CAINFO, &path) == CURLE_OK && path)
    out = ReadSmallFile(path, 16 << 20).value_or("");
  curl_easy_cleanup(e);
  return out;
}

// Every option that makes a transfer safe with an untrusted server. False if curl refused
// one of them: the request is then not started at all.
bool Configure(CURL* e, Transfer& t, const HttpLimits& lim, const std::string& caBundle,
               const std::string& url, Schemes schemes) {
  const char* protocols = schemes == Schemes::HttpsOnly ? "https" : "http,https";
  bool ok = true;
  auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));  // no SIGALRM for time-outs (we are a game)
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, lim.maxRedirects));  // unlimited by default before curl 8.3
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, lim.connectTimeoutMs));
  set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, lim.totalTimeoutMs));
  // Refuses a declared Content-Length over the cap before any byte of the body; chunked
  // bodies are stopped by WriteBody.
  set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap)));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, CountHeader));
  set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText));
  set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
  set(curl_easy_setopt(e, CURLOPT_USERAGENT, "coloring-book"));
  if (!caBundle.empty()) {
    curl_blob blob{const_cast<char*>(caBundle.data()), caBundle.size(), CURL_BLOB_COPY};
    set(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob));
  } else {
    // Loading the system bundle costs 50-100 ms inside one frame's curl_multi_perform.
    // curl keeps the loaded store for the next handshakes (CURLOPT_CA_CACHE_TIMEOUT, a day
    // by default), but only with no CA folder set; the bundle file already holds every
    // system certificate, so the folder Debian's curl adds by default is dropped.
    set(curl_easy_setopt(e, CURLOPT_CAPATH, nullptr));
  }
  return ok;
}

std::string FailureReason(const Transfer& t, CURLcode code) {
  if (t.headersOverCap) return "headers over the " + std::to_string(t.headerCap) + "-byte cap";
  if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
    return "body over the " + std::to_string(t.cap) + "-byte cap";
  std::string reason = curl_easy_strerror(code);
  if (t.errorText[0]) reason += std::string(": ") + t.errorText;
  return reason;
}

void Release(State& s, Transfer& t) {
  curl_multi_remove_handle(s.multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
}

void Erase(State& s, Transfer* t) {
  std::erase_if(s.transfers, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
}

}  // namespace

void HttpRequest::FailWith(std::string reason) {
  error_ = std::move(reason);
  failed_ = true;
  done_ = true;
}

HttpRequestPtr Http::Get(const std::string& url, BodyKind kind, Schemes schemes) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  request->finalUrl_ = url;
  request->kind_ = kind;
  auto refuse = [&](std::string reason) {
    Log::Error("Http: " + url + ": " + reason);
    request->FailWith(std::move(reason));
    return request;
  };
  if (!EnsureCurl()) return refuse("HTTP is not available");
  State& s = S();
  auto t = std::make_unique<Transfer>();
  t->request = request;
  t->cap = kind == BodyKind::Image ? s.limits.imageBytes : s.limits.documentBytes;
  t->headerCap = s.limits.headerBytes;
  t->easy = curl_easy_init();
  if (!t->easy) return refuse("curl_easy_init failed");
  if (!Configure(t->easy, *t, s.limits, s.caBundle, url, schemes)) {
    curl_easy_cleanup(t->easy);
    return refuse("curl refused a transfer option");
  }
  if (curl_multi_add_handle(s.multi, t->easy) != CURLM_OK) {
    curl_easy_cleanup(t->easy);
    return refuse("curl_multi_add_handle failed");
  }
  s.transfers.push_back(std::move(t));
  return request;
}

void Http::Poll() {
  State& s = S();
  if (s.transfers.empty()) return;
  // Nobody waits for these any more (their task was cancelled): stop them now.
  std::erase_if(s.transfers, [&s](const std::unique_ptr<Transfer>& t) {
    if (!t->request.expired()) return false;
    Release(s, *t);
    return true;
  });
  if (s.transfers.empty()) return;
  int running = 0;
  // Non-blocking: does whatever I/O is ready now and returns.
  if (CURLMcode mc = curl_multi_perform(s.multi, &running); mc != CURLM_OK)
    Log::Error(std::string("Http: curl_multi_perform: ") + curl_multi_strerror(mc));
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(s.multi, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    const CURLcode code = m->data.result;
    if (HttpRequestPtr r = t->request.lock()) {
      long status = 0;
      char* effective = nullptr;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      if (curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        r->finalUrl_ = effective;
      r->status_ = status;
      r->received_ = t->received;
      if (code == CURLE_OK) {
        r->body_ = std::move(t->body);
        r->done_ = true;
      } else {
        r->FailWith(FailureReason(*t, code));
      }
    }
    Release(s, *t);
    Erase(s, t);
  }
}

void Http::Shutdown() {
  State& s = S();
  for (auto& t : s.transfers) {
    if (HttpRequestPtr r = t->request.lock()) {
      r->received_ = t->received;
      r->FailWith("cancelled: the engine shut down");
    }
    Release(s, *t);
  }
  s.transfers.clear();
}

size_t Http::inFlight() { return S().transfers.size(); }

void Http::SetExtraCaFile(const std::string& path) {
  State& s = S();
  s.caBundle.clear();
  if (path.empty()) return;
  auto extra = ReadSmallFile(path, 1 << 20);
  if (!extra || extra->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    Log::Error("Http: cannot read certificates from " + path + "; using the system's only");
    return;
  }
  if (!EnsureCurl()) return;
  // CURLOPT_CAINFO would replace the system's certificates: hand curl both, in memory.
  // curl does not cache a store given this way, so each handshake loads it again (about
  // 50 ms): fine for the test and development servers this is for.
  s.caBundle = SystemCaBundle() + "\n" + *extra;
}

void Http::SetLimits(const HttpLimits& limits) { S().limits = limits; }
const HttpLimits& Http::limits() { return S().limits; }

}  // namespace platform
