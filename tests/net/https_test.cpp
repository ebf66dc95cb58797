// HTTPS against a loopback server whose certificate comes from a CA made by the test:
// refused until that CA is trusted, and refused for a certificate naming another host.
#include <gmock/gmock.h>

#include <atomic>

#include "net_fixture.h"

namespace nettest {
namespace {

using platform::Http;
using ::testing::HasSubstr;

class Https : public NetTest {
 protected:
  static void SetUpTestSuite() { pki = new TestPki(); }
  static void TearDownTestSuite() {
    delete pki;
    pki = nullptr;
  }
  static void Serve(LoopbackServer& server) {
    server.routes().Get("/doc", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"gameads":[]})", "application/json");
    });
    server.Start();
  }
  static inline TestPki* pki = nullptr;
};

TEST_F(Https, TheServerIsTrustedOnlyWithItsCaAndForItsOwnName) {
  LoopbackServer good(pki->serverCert(), pki->serverKey());
  LoopbackServer otherName(pki->otherHostCert(), pki->serverKey());
  Serve(good);
  Serve(otherName);
  struct Case {
    const char* name;
    LoopbackServer* server;
    std::string caFile;
    bool succeeds;
  };
  const Case cases[] = {
      {"untrusted CA", &good, "", false},
      {"untrusted CA, cached CA store", &good, "", false},
      {"a CA file that does not exist", &good, "/nonexistent/ca.pem", false},
      {"the test CA added", &good, pki->caPemFile(), true},
      {"a certificate for another host", &otherName, pki->caPemFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Http::SetExtraCaFile(c.caFile);
    Outcome r = Await(Http::Get(c.server->Url("/doc")));
    Report(std::string("HTTPS, ") + c.name, r);
    ExpectOrderly(r);
    EXPECT_EQ(r.request->transportFailed(), !c.succeeds) << r.request->error();
    if (c.succeeds) {
      EXPECT_EQ(r.request->status(), 200);
      EXPECT_EQ(r.request->body(), R"({"gameads":[]})");
    } else {
      EXPECT_THAT(r.request->error(), ::testing::AnyOf(HasSubstr("certificate"), HasSubstr("SSL")));
    }
  }
}

// The configuration's fetches take HttpsOnly: no plain-HTTP address, and no redirect from
// https to http; the default still follows such a redirect (the promotion host is plain HTTP).
TEST_F(Https, HttpsOnlyRefusesPlainHttpAndRedirectsToIt) {
  LoopbackServer plain;
  std::atomic<int> plainHits{0};
  plain.routes().Get("/doc", [&plainHits](const httplib::Request&, httplib::Response& res) {
    ++plainHits;
    res.set_content("plain", "text/plain");
  });
  plain.Start();
  LoopbackServer secure(pki->serverCert(), pki->serverKey());
  const std::string down = plain.Url("/doc");
  secure.routes().Get("/down", [down](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", down);
  });
  Serve(secure);
  Http::SetExtraCaFile(pki->caPemFile());
  struct Case {
    const char* name;
    std::string url;
    platform::Schemes schemes;
    bool succeeds;
    int plainHits;  // requests the plain server saw, counted from 0 for each case
  };
  const Case cases[] = {
      {"https, HttpsOnly", secure.Url("/doc"), platform::Schemes::HttpsOnly, true, 0},
      {"https to http redirect, HttpsOnly", secure.Url("/down"), platform::Schemes::HttpsOnly, false, 0},
      {"http, HttpsOnly", plain.Url("/doc"), platform::Schemes::HttpsOnly, false, 0},
      {"https to http redirect, either", secure.Url("/down"), platform::Schemes::HttpAndHttps, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plainHits = 0;
    Outcome r = Await(Http::Get(c.url, platform::BodyKind::Document, c.schemes));
    ExpectOrderly(r);
    EXPECT_EQ(r.request->transportFailed(), !c.succeeds) << r.request->error();
    if (c.succeeds) {
      EXPECT_EQ(r.request->status(), 200);
    }
    EXPECT_EQ(plainHits, c.plainHits);
  }
}

}  // namespace
}  // namespace nettest
