// Transfers against loopback servers, friendly and hostile: each ends in the right state,
// within its caps, with every frame of the run completing while it is under way.
#include <gmock/gmock.h>

#include <atomic>
#include <functional>

#include "net_fixture.h"

namespace nettest {
namespace {

using platform::BodyKind;
using platform::Http;
using ::testing::HasSubstr;

// 262,144,000 bytes, 250 times the document cap: a client that checked the size only at the end
// would show up plainly in the server's counters.
constexpr size_t kHugeBytes = size_t{250} << 20;

// Sends `total` bytes in 64 KiB chunks until done, the client goes away or the test ends.
httplib::Server::Handler Chunked(LoopbackServer& server, size_t total, std::atomic<size_t>& sent) {
  // `sent` belongs to the route, not to one request: it is never reset here, so a second request
  // to the same route continues from the first one's count and, once `total` is reached, gets an
  // empty body.
  return [&server, total, &sent](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json",
                                     [&server, total, &sent](size_t, httplib::DataSink& sink) {
                                       static const std::string chunk(64 << 10, '[');
                                       if (server.stopping || sent >= total) {
                                         // done() closes the chunked body in good order, so
                                         // reaching `total` looks to the client like a normal end,
                                         // not a broken connection.
                                         sink.done();
                                         return true;
                                       }
                                       // The write fails once the client has hung up. Returning
                                       // false ends the response, and the counter keeps only
                                       // chunks the sink accepted.
                                       if (!sink.write(chunk.data(), chunk.size())) return false;
                                       sent += chunk.size();
                                       return true;
                                     });
  };
}

// Each TEST_F gets a fresh fixture, so the counters start at 0 for every test, but the cases
// looped over inside one test share them.
class Transfers : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    auto& r = server.routes();
    r.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"gameads":[{"namee":"one"}]})", "application/json");
    });
    r.Get("/404html", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html><body>Not Found</body></html>", "text/html");
    });
    r.Get("/404empty", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    r.Get("/html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<!doctype html><p>maintenance</p>", "text/html");
    });
    r.Get("/huge-chunked", Chunked(server, kHugeBytes, hugeSent));
    // Unlike /huge-chunked, this response announces its length in Content-Length, so the two
    // routes test the cap with and without a size known beforehand.
    r.Get("/huge-declared", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kHugeBytes, "application/json",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 static const std::string chunk(64 << 10, ' ');
                                 // The full length is already promised, so stopping early can only
                                 // be an abort; there is no orderly done() here.
                                 if (server.stopping) return false;
                                 const size_t n = std::min(length, chunk.size());
                                 if (!sink.write(chunk.data(), n)) return false;
                                 // A position, not a sum: offset 65536 with a full chunk stores
                                 // 131072.
                                 declaredSent = offset + n;
                                 return true;
                               });
    });
    // 5,242,880 bytes, 1 MiB over the image cap of 4,194,304.
    r.Get("/image-over-cap", Chunked(server, 5 << 20, imageSent));
    r.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        // One byte a second for up to a minute, in slices that notice the end of the test.
        if (dripSent >= 60 || server.stopping) return false;
        if (!sink.write("x", 1)) return false;
        ++dripSent;
        // 20 slices of 50 ms make the second; a single long sleep would hold up the server's stop
        // by as much.
        for (int i = 0; i < 20 && !server.stopping; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return true;
      });
    });
    r.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      ++loopHits;
      res.set_redirect("/loop");
    });
    r.Get("/to-file",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    r.Get("/many-headers", [](const httplib::Request&, httplib::Response& res) {
      // About 1 MB of headers in front of an empty body.
      for (int i = 0; i < 20'000; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(40, 'h'));
    });
    r.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/doc"); });
    // Started last, so no request can meet a half-filled route table.
    server.Start();
  }

  LoopbackServer server;
  // Atomic because the handlers write them on the server's threads while the test reads them on
  // its own.
  std::atomic<size_t> hugeSent{0}, declaredSent{0}, imageSent{0}, dripSent{0};
  std::atomic<int> loopHits{0};
};

TEST_F(Transfers, CompletedResponsesKeepTheirStatusAndBody) {
  struct Case {
    const char* path;
    long status;
    std::string body;
  };
  const Case cases[] = {
      {"/doc", 200, R"({"gameads":[{"namee":"one"}]})"},
      {"/404html", 404, "<html><body>Not Found</body></html>"},
      {"/404empty", 404, ""},
      {"/html", 200, "<!doctype html><p>maintenance</p>"},
      {"/hop", 200, R"({"gameads":[{"namee":"one"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome r = Await(Http::Get(server.Url(c.path)));
    Report(std::string("GET ") + c.path, r);
    ExpectOrderly(r);
    // A 404 is still a completed exchange: transportFailed() stays false and the caller has to
    // look at status().
    EXPECT_FALSE(r.request->transportFailed()) << r.request->error();
    EXPECT_EQ(r.request->status(), c.status);
    EXPECT_EQ(r.request->body(), c.body);
    // url() keeps the address asked for, while finalUrl() is where the redirects ended; only /hop
    // tells them apart.
    EXPECT_EQ(r.request->url(), server.Url(c.path));
    EXPECT_EQ(r.request->finalUrl(), server.Url(c.path == std::string("/hop") ? "/doc" : c.path));
  }
}

TEST_F(Transfers, HostileResponsesEndAsTransportFailures) {
  struct Case {
    const char* path;
    BodyKind kind;
    const char* reason;
    double maxSeconds;  // wall time; the time-out cases take the limit set in SetUp (2 s)
  };
  const Case cases[] = {
      {"/huge-chunked", BodyKind::Document, "over the 1048576-byte cap", 1.5},
      {"/huge-declared", BodyKind::Document, "over the 1048576-byte cap", 1.5},
      {"/image-over-cap", BodyKind::Image, "over the 4194304-byte cap", 1.5},
      {"/drip", BodyKind::Document, "Timeout", 3.5},
      {"/loop", BodyKind::Document, "redirect", 1.5},
      {"/many-headers", BodyKind::Document, "headers over the 262144-byte cap", 1.5},
      {"/to-file", BodyKind::Document, "Unsupported protocol", 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome r = Await(Http::Get(server.Url(c.path), c.kind), /*typed=*/true);
    Report(std::string("GET ") + c.path, r);
    ExpectOrderly(r);
    EXPECT_TRUE(r.request->transportFailed());
    // Matching the reason keeps a case from passing through some other failure, such as a time-out
    // where the size cap should have stopped it.
    EXPECT_THAT(r.request->error(), HasSubstr(c.reason));
    EXPECT_LT(r.seconds, c.maxSeconds);
  }
  std::printf(
      "[ net      ] server side: chunked sent %zu, declared sent %zu, image sent %zu, drip sent %zu\n",
      hugeSent.load(), declaredSent.load(), imageSent.load(), dripSent.load());
  // The bound is far above the 1 MiB cap because the counter includes bytes accepted for sending
  // that the client never read, such as those in socket buffers.
  EXPECT_LT(hugeSent.load(), size_t{64} << 20);  // stopped long before 250 MiB
  EXPECT_EQ(loopHits.load(), 6);                 // the first request and five redirects
  EXPECT_GE(dripSent.load(), 1u);
  // A byte goes out before each one-second wait, so a 2 s limit allows about three, at 0, 1 and 2
  // s; the fourth is slack.
  EXPECT_LE(dripSent.load(), 4u);
}

TEST_F(Transfers, ManyRequestsRunAtOnce) {
  std::vector<platform::HttpRequestPtr> requests;
  for (const char* path : {"/doc", "/404html", "/html", "/hop", "/doc"})
    requests.push_back(Http::Get(server.Url(path)));
  // Read before this test steps a frame: all five must count as in flight together, with nothing
  // left over from elsewhere.
  EXPECT_EQ(Http::inFlight(), requests.size());
  Outcome last = Await(requests.back());
  ExpectOrderly(last);
  // Requests finish in any order, so the others may still be running when the last one is done.
  // The loop is bounded, and a request that never ends fails the IsDone() check below.
  for (int i = 0; i < 200 && Http::inFlight() > 0; ++i) {
    platform::Engine::Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (auto& q : requests) {
    EXPECT_TRUE(q->IsDone());
    EXPECT_FALSE(q->transportFailed());
  }
  EXPECT_EQ(requests[1]->status(), 404);
  // Request 3 went through /hop, which redirects to /doc, so it must end with the same body as
  // request 0.
  EXPECT_EQ(requests[0]->body(), requests[3]->body());
}

TEST_F(Transfers, AddressesCurlMustNotFetchFailAtOnce) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"}) {
    SCOPED_TRACE(url);
    Outcome r = Await(Http::Get(url));
    ExpectOrderly(r);
    EXPECT_TRUE(r.request->transportFailed());
    // The refusal must not leave any content behind, for instance from the local file.
    EXPECT_TRUE(r.request->body().empty());
  }
}

TEST_F(Transfers, ARefusedConnectionIsATransportFailure) {
  // A port that was just free: bound by a server that is then stopped.
  std::string url;
  {
    LoopbackServer gone;
    gone.Start();
    url = gone.Url("/doc");
  }
  Outcome r = Await(Http::Get(url));
  Report("GET from a closed port", r);
  ExpectOrderly(r);
  EXPECT_TRUE(r.request->transportFailed());
  // 0 means that no HTTP response came at all, which tells this apart from any server error.
  EXPECT_EQ(r.request->status(), 0);
}

TEST_F(Transfers, DroppingTheRequestAbortsItsTransfer) {
  struct Case {
    const char* name;
    // Takes the fixture as an argument so that `fetcher` is looked up when the case runs, after
    // the scene reload.
    std::function<void(Transfers&)> cancel;
  };
  const Case cases[] = {
      {"the task's object is destroyed",
       [](Transfers& t) { platform::SceneManager::Get().Destroy(t.fetcher->gameObject()); }},
      {"the task is stopped", [](Transfers& t) { t.fetcher->StopAllCoroutines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case destroys the fetcher's object, so each case needs a new scene to start its
    // task in.
    ReloadScene();
    auto out = std::make_shared<FetchResult>();
    std::weak_ptr<platform::HttpRequest> watch;
    {
      // The request is moved into the task and its local name ends with this block; a strong
      // reference kept here would hold the transfer open and `watch` could never expire.
      auto request = Http::Get(server.Url("/drip"));
      watch = request;
      fetcher->StartCoroutine(fetcher->Await(std::move(request), out, true));
    }
    for (int i = 0; i < 5; ++i) platform::Engine::Step(kFrame);
    // /drip would run for a minute, so the transfer is surely under way when it is cancelled and
    // cannot have ended by itself.
    EXPECT_EQ(Http::inFlight(), 1u);
    c.cancel(*this);
    platform::Engine::Step(kFrame);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Http::inFlight(), 0u);
    // Cancelling drops the task where it waits; it must not wake up with a failed result.
    EXPECT_FALSE(out->resumed);
  }
}

TEST_F(Transfers, ShutdownEndsRequestsStillHeld) {
  auto request = Http::Get(server.Url("/drip"));
  for (int i = 0; i < 3; ++i) platform::Engine::Step(kFrame);
  platform::Engine::Shutdown();
  // The test still holds the request and steps no further frame, so Shutdown() itself must have
  // marked it done and failed, leaving an object that can still be read.
  EXPECT_TRUE(request->IsDone());
  EXPECT_TRUE(request->transportFailed());
  EXPECT_THAT(request->error(), HasSubstr("shut down"));
  EXPECT_EQ(Http::inFlight(), 0u);
}

}  // namespace
}  // namespace nettest
