// The remote advertising configuration against documents a loopback server serves: what
// reaches the statics, the log and the component's fields, and what a failure leaves.
#include <chrono>
#include <cstdio>

#include "ads_fixture.h"
#include "support/long_texts.h"

namespace adstest {
namespace {

using platform::Log;

// The labels the configuration's log lines begin with, spelled and padded exactly as logged,
// because LinesStartingWith compares them literally.
const std::vector<std::string> kLabels = {"nae    :", "appid  :", "banner :", "inter  :"};

// Loading a scene that holds the Config object starts a fetch; the tests wait for it and then
// compare three results: the statics, which outlive the scene, the log lines, and the component's
// own fields.
class GlobalVariablesTest : public AdsTest {
 protected:
  // Looked up anew on each call, since every scene load brings a new component. The current scene
  // must contain a Config object.
  GlobalVariables* Config() { return Find("Config")->GetComponent<GlobalVariables>(); }

  // The statics as one text, "null" for no value.
  static std::string Statics() {
    // The quotes keep an empty text apart from no value: '' means a document was read without a
    // usable text, null means nothing was ever stored.
    auto v = [](const std::optional<std::string>& s) { return s ? "'" + *s + "'" : std::string("null"); };
    return v(GlobalVariables::appid) + " " + v(GlobalVariables::banner) + " " + v(GlobalVariables::inter);
  }
};

// The body decides, not the HTTP status. Once there is a first entry, all three statics are
// overwritten, and a missing or wrongly typed text becomes empty; without an entry nothing is
// touched. So an entry lacking "bann" turns 'old' into '', while an empty "gameads" leaves 'old'.
TEST_F(GlobalVariablesTest, DocumentsAndWhatTheyLeave) {
  DocServer server;
  UseHost(server.Base());
  // The brackets balance, giving 200,000 bytes of well-formed JSON whose depth could exhaust the
  // stack of a parser that recurses without a limit.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    Answer answer;
    const char* statics;  // after the fetch, starting from 'old' values
    std::vector<std::string> lines;
    size_t entries;  // in `game` afterwards (starts empty)
  };
  const Case cases[] = {
      {"three entries: the first only",
       {200,
        R"({"gameads":[{"namee":"main","idd":"app-1","bann":"ban-1","intt":"int-1"},)"
        R"({"namee":"b","idd":"app-2","bann":"ban-2","intt":"int-2"},{"namee":"c","idd":"x","bann":"y","intt":"z"}]})"},
       "'app-1' 'ban-1' 'int-1'",
       {"nae    :main", "appid  :app-1", "banner :ban-1", "inter  :int-1"},
       3},
      {"first entry without bann",
       {200, R"({"gameads":[{"namee":"n","idd":"a","intt":"i"},{"bann":"second"}]})"},
       "'a' '' 'i'",
       {"nae    :n", "appid  :a", "banner :", "inter  :i"},
       2},
      {"wrong types and unknown keys",
       {200, R"({"extra":1,"gameads":[{"namee":7,"idd":null,"bann":["b"],"intt":"i","more":{}}]})"},
       "'' '' 'i'",
       {"nae    :", "appid  :", "banner :", "inter  :i"},
       1},
      {"a 404 with a JSON body is an answer like any other",
       {404, R"({"gameads":[{"namee":"n","idd":"a","bann":"b","intt":"i"}]})"},
       "'a' 'b' 'i'",
       {"nae    :n", "appid  :a", "banner :b", "inter  :i"},
       1},
      {"a 404 with an HTML page",
       {404, "<html><body>Not Found</body></html>", "text/html"},
       "'old' 'old' 'old'",
       {},
       0},
      {"a 404 with an empty body", {404, "", "text/plain"}, "'old' 'old' 'old'", {}, 0},
      {"a 200 with an HTML page",
       {200, "<!doctype html><p>hello</p>", "text/html"},
       "'old' 'old' 'old'",
       {},
       0},
      {"gameads is no array", {200, R"({"gameads":{"namee":"n"}})"}, "'old' 'old' 'old'", {}, 0},
      {"no entries", {200, R"({"gameads":[]})"}, "'old' 'old' 'old'", {}, 0},
      {"no gameads key", {200, R"({"other":[1,2]})"}, "'old' 'old' 'old'", {}, 0},
      {"a top-level array", {200, R"([{"gameads":[]}])"}, "'old' 'old' 'old'", {}, 0},
      {"JSON nested 100 000 deep", {200, deep}, "'old' 'old' 'old'", {}, 0},
  };
  // Quiet logging still captures lines; the label checks below depend on that.
  Log::SetQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set(kConfigPath, c.answer);
    // Set again for every case, so that one case's values cannot pass for the next one's result,
    // and "old" shows whether the fetch wrote anything.
    GlobalVariables::appid = GlobalVariables::banner = GlobalVariables::inter = "old";
    Log::ClearCaptured();
    const auto start = std::chrono::steady_clock::now();
    Load("ConfigOnly");
    ASSERT_TRUE(Settle());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is printed for information only; no limit is checked.
    std::printf("[ ads      ] %-48s %zu bytes, %.2f s\n", c.name, c.answer.body.size(), seconds);
    EXPECT_EQ(Statics(), c.statics);
    EXPECT_EQ(LinesStartingWith(kLabels), c.lines);
    EXPECT_EQ(Config()->textjson, c.answer.body);  // every answer's body is kept
    EXPECT_EQ(Config()->game.gameads.size(), c.entries);
  }
}

// The configuration's texts are kept small: a 400 KB name is cut to 40 characters for its
// log line, an identifier over 256 bytes is refused (a cut one would name another unit),
// and of 10 000 entries the first 100 are read.
TEST_F(GlobalVariablesTest, LongTextsAreCutAndLongListsCapped) {
  DocServer server;
  UseHost(server.Base());
  // The two identifiers lie on either side of the 256 byte limit: 300 bytes must be refused, and
  // exactly 256 must be kept whole.
  std::string doc = R"({"gameads":[{"namee":")" + testsupport::LongName(400'000) +
                    R"(","idd":"app-1","bann":")" + std::string(300, 'b') + R"(","intt":")" +
                    std::string(256, 'i') + R"("})";
  // Starts at 1 because the first entry is already written, which makes 10,000 entries in all.
  for (int i = 1; i < 10'000; ++i) doc += R"(,{"namee":"x"})";
  server.Set(kConfigPath, {200, doc + "]}"});
  Log::SetQuiet(true);
  Log::ClearCaptured();
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  // A refused identifier ends up as an empty text, just like a missing key, and does not stop the
  // other two from being stored.
  EXPECT_EQ(Statics(), "'app-1' '' '" + std::string(256, 'i') + "'");
  EXPECT_EQ(LinesStartingWith(kLabels),
            (std::vector<std::string>{"nae    :" + testsupport::LongNameAsKept(), "appid  :app-1",
                                      "banner :", "inter  :" + std::string(256, 'i')}));
  EXPECT_EQ(Config()->game.gameads.size(), 100u);
}

// Unlike an HTTP error page, a failed connection gives no body at all, so textjson stays empty
// too. Only the banner is given an old value: it must survive, and appid must remain without one.
TEST_F(GlobalVariablesTest, TransportFailuresChangeNothing) {
  // A PKI of its own, apart from the shared one, so that its certificate is not trusted until its
  // CA file is passed to UseHost.
  nettest::TestPki pki;
  DocServer server(pki.serverCert(), pki.serverKey());
  server.Set(kConfigPath, {200, R"({"gameads":[{"namee":"n","idd":"a","bann":"b","intt":"i"}]})"});
  struct Case {
    const char* name;
    std::string host, caFile;
  };
  // A port nobody listens on: bound and closed at once.
  std::string closedPort;
  {
    // The server lives only in this block. Its address is copied out first, and leaving the block
    // frees the port, so later connections find no listener.
    nettest::LoopbackServer gone(SharedPki().serverCert(), SharedPki().serverKey());
    gone.Start();
    closedPort = gone.Url("");
  }
  const Case cases[] = {
      {"HTTPS with an untrusted certificate", server.Base(), ""},
      {"nobody listening", closedPort, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseHost(c.host, c.caFile);
    GlobalVariables::banner = "old";
    Log::ClearCaptured();
    Load("ConfigOnly");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GlobalVariables::banner, "old");
    EXPECT_FALSE(GlobalVariables::appid.has_value());
    EXPECT_EQ(Config()->textjson, "");
    EXPECT_TRUE(Config()->game.gameads.empty());
    EXPECT_TRUE(LinesStartingWith(kLabels).empty());
  }
  // The same server once its CA is trusted: the document arrives over HTTPS.
  UseHost(server.Base(), pki.caPemFile());
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Statics(), "'a' 'b' 'i'");
}

// Both loads would fetch if the host were accepted, so zero hits and a single line cover the
// refusal and its logging. The last check keeps this refusal distinct from having no host set.
TEST_F(GlobalVariablesTest, APlainHttpHostIsNotUsedAndThatIsLoggedOnce) {
  DocServer plain{DocServer::PlainHttp{}};
  plain.Set(kConfigPath, {200, R"({"gameads":[{"namee":"n","idd":"a","bann":"b","intt":"i"}]})"});
  UseHost(plain.Base());
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(plain.Hits(kConfigPath), 0) << "no request over plain HTTP";
  EXPECT_FALSE(GlobalVariables::banner.has_value());
  EXPECT_EQ(LinesStartingWith({"The configuration host " + plain.Base() + " is not https"}).size(), 1u);
  EXPECT_TRUE(LinesStartingWith({"No configuration host is set"}).empty());
}

// With no request to wait for, a few frames are enough, and inFlight confirms that none was
// started. The second load checks that the message is not repeated with each new component.
TEST_F(GlobalVariablesTest, WithoutAHostTheFetchIsSkippedAndLoggedOnce) {
  UseHost("");
  Load("ConfigOnly");
  Steps(3);
  Load("ConfigOnly");
  Steps(3);
  EXPECT_EQ(platform::Http::inFlight(), 0u);
  EXPECT_EQ(LinesStartingWith({"No configuration host is set"}).size(), 1u);
  EXPECT_FALSE(GlobalVariables::banner.has_value());
}

// The hit counts prove that each load really asked the server, so the unchanged values after the
// third come from its answer and not from a skipped fetch. It is the HTML body that leaves them
// alone; an error status with a valid document would be stored.
TEST_F(GlobalVariablesTest, EachLoadOfTheSceneFetchesAndTheLastResultWins) {
  DocServer server;
  UseHost(server.Base());
  server.Set(kConfigPath, {200, R"({"gameads":[{"namee":"1","idd":"a1","bann":"b1","intt":"i1"}]})"});
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Statics(), "'a1' 'b1' 'i1'");
  server.Set(kConfigPath, {200, R"({"gameads":[{"namee":"2","idd":"a2","bann":"b2","intt":"i2"}]})"});
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Hits(kConfigPath), 2);
  EXPECT_EQ(Statics(), "'a2' 'b2' 'i2'");
  // A failed run after them leaves the last good values.
  server.Set(kConfigPath, {500, "<html>oops</html>", "text/html"});
  Load("ConfigOnly");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Hits(kConfigPath), 3);
  EXPECT_EQ(Statics(), "'a2' 'b2' 'i2'");
}

// An ad keeps the unit it was created with, so a configuration that arrives later takes effect
// only at the next request. The manager outlives scene loads, which is why the same pointer is
// used across both home scenes.
TEST_F(GlobalVariablesTest, NoNetworkAtStartThenALaterLoadFetches) {
  std::string closedPort;
  {
    nettest::LoopbackServer gone(SharedPki().serverCert(), SharedPki().serverKey());
    gone.Start();
    closedPort = gone.Url("");
  }
  UseHost(closedPort);
  Load("HomeScene");
  ASSERT_TRUE(Settle());
  AdsManager* manager = AdsManager::Instance();
  EXPECT_EQ(manager->interstitial->adUnitId(), "");  // requested when the manager started
  // Asking again does not help yet: the failed fetch stored no unit, so the new interstitial gets
  // the empty one as well.
  manager->LoadIntestellarAds();
  EXPECT_EQ(manager->interstitial->adUnitId(), "");

  DocServer server;
  server.Set(kConfigPath, {200, R"({"gameads":[{"namee":"n","idd":"a","bann":"b","intt":"inter-9"}]})"});
  UseHost(server.Base());
  Load("HomeScene");
  ASSERT_TRUE(Settle());
  // The fetch alone does not change the existing interstitial; this call replaces it with one made
  // from the fetched "inter-9".
  manager->LoadIntestellarAds();
  EXPECT_EQ(manager->interstitial->adUnitId(), "inter-9");
  // The status must name the new unit as well. Only units are compared here, as this server is
  // given no games list to load an ad from.
  EXPECT_EQ(platform::ads::StatusOf(platform::ads::Format::Interstitial).unit, "inter-9");
}

}  // namespace
}  // namespace adstest
