// The game binary with a loopback configuration host: the ads in the real scenes, read and
// driven through the script commands.
#include "ads_fixture.h"
#include "app/driver_fixture.h"

namespace adstest {
namespace {

// Each test gives the game a script of commands and judges it by exit status and printed lines.
// The server is a member because its address must be known before the game starts and it must keep
// answering until the run has ended.
class DriverAdsTest : public GameRunTest {
 protected:
  // The answers are in place before any test runs the game. The four configured values all differ,
  // so a printed value tells which key it came from.
  void SetUp() override {
    GameRunTest::SetUp();
    server.Set(kConfigPath,
               {200, R"({"gameads":[{"namee":"cb","idd":"app-1","bann":"banner-1","intt":"inter-1"}]})"});
    server.Set(kGamesPath, {200, GamesDoc(server, 2)});
    server.Set("/icon0.png", {200, IconPng(), "image/png"});
    server.Set("/icon1.png", {200, IconPng(), "image/png"});
  }
  // The CA file goes with the address because only an https host is used; the plain HTTP test
  // below calls Run directly and gets no fetch at all.
  RunResult RunWithHost(const std::string& script) {
    return Run(script, "--config-host " + server.Base() + " --ca-file " + SharedPki().caPemFile());
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  DocServer server;
};

// The script asks for the banner unit before and after 90 frames, so the output shows the fetch
// landing in between. Units are taken at the time of a request: the manager's first interstitial
// and rewarded requests keep the empty unit and stay failed, while the list's banner, requested
// later, carries "banner-1".
TEST_F(DriverAdsTest, TheConfigurationArrivesAndTheListShowsItsBanner) {
  const RunResult r = RunWithHost(
      "scene HomeScene\n"
      "get GlobalVariables.banner\n"
      "frames 90\n"
      "get GlobalVariables.banner\n"
      "get GlobalVariables.appid\n"
      "get AdsManager.bannerView\n"
      "scene MainScene\n"
      "frames 90\n"
      "ads\n"
      "get AdsManager.bannerView\n"
      "click AdBanner\n"
      "opened-urls\n"  // nothing yet: the grown-up's gate stands in between
      "gate pass\n"
      "opened-urls\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  const std::vector<std::string> expected = {
      "GlobalVariables.banner null",
      "GlobalVariables.banner \"banner-1\"",
      "GlobalVariables.appid \"app-1\"",
      "AdsManager.bannerView failed \"\"",  // requested on the home screen before the document came
      "banner showing \"banner-1\"",
      "interstitial none \"\" failed: The ad unit identifier is empty",
      "rewarded none \"\" failed: The ad unit identifier is empty",
      "app-open none \"\" failed: The ad unit identifier is empty",
      "house-ads ready games 2 icons 2",
      "GlobalVariables.appid \"app-1\"",
      "GlobalVariables.banner \"banner-1\"",
      "GlobalVariables.inter \"inter-1\"",
      "AdsManager.bannerView showing \"banner-1\"",
      "https://store.example.org/game0",
  };
  // Comparing the whole output also proves that the first opened-urls printed nothing, since the
  // store address may appear just once, after the gate.
  EXPECT_EQ(lines, expected);
  // Both scenes were loaded but the configuration was read once, so entering the list does not
  // fetch it again.
  EXPECT_EQ(server.Hits(kConfigPath), 1);
  // The house ads read the games list once; the home screen's more-games panel reads it too.
  EXPECT_EQ(server.Hits(kGamesPath), 2);
}

// The clock starts near zero, so the first return from the canvas falls in the quiet 2 minutes and
// only requests an interstitial with "inter-1". Advancing by 130 seconds passes the 120 second
// limit, and the second return opens it.
TEST_F(DriverAdsTest, BetweenPicturesAnInterstitialOpensAndOnTheCanvasNothingDoes) {
  const RunResult r = RunWithHost(
      "scene HomeScene\n"
      "frames 90\n"
      "scene MainScene\n"
      "frames 10\n"
      "picture ColoringList0 0\n"
      "scene PaintScene\n"
      "frames 2\n"
      "ads\n"  // the banner is off the canvas
      "call OnHomeButtonClicked\n"
      "frames 2\n"  // the first 2 minutes: nothing, and the interstitial is asked for
      "ads\n"
      "ads advance-clock 130\n"
      "picture ColoringList0 0\n"
      "scene PaintScene\n"
      "frames 2\n"
      "ads load rewarded r1\n"
      "frames 2\n"
      "ads show rewarded\n"  // refused on the canvas
      "frames 2\n"
      "call OnHomeButtonClicked\n"
      "frames 2\n"
      "ads\n"
      "frames 121\n"
      "click AdCardClose\n"
      "ads\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  auto block = [&](size_t i) {
    return std::vector<std::string>(lines.begin() + 8 * i, lines.begin() + 8 * i + 4);
  };
  // Four ads commands of eight lines give 32. This has to stop the test on a mismatch, because
  // block() forms iterators without checking the range.
  ASSERT_EQ(lines.size(), 32u) << r.out;
  EXPECT_EQ(block(0)[0], "banner none \"banner-1\"") << "the canvas removed the banner through HideBan";
  EXPECT_EQ(block(1)[0], "banner showing \"banner-1\"");
  EXPECT_EQ(block(1)[1], "interstitial loaded \"inter-1\"");
  EXPECT_EQ(block(2)[1], "interstitial showing \"inter-1\"");
  // The refused show on the canvas did not use up the rewarded ad; it is still loaded.
  EXPECT_EQ(block(2)[2], "rewarded loaded \"r1\"");
  EXPECT_EQ(block(3)[1], "interstitial loaded \"inter-1\"");  // the next one, ready
}

// HideBan drops the banner rather than hiding it, so the state reads "none" on the canvas, and a
// second call finds nothing and changes nothing. A banner is back only because the list requests a
// new one.
TEST_F(DriverAdsTest, TheCanvasRemovesTheBannerAsItOpensAndHideBanWorksThere) {
  const RunResult r = RunWithHost(
      "scene HomeScene\n"
      "frames 90\n"
      "scene MainScene\n"
      "frames 90\n"
      "get AdsManager.bannerView\n"
      "picture ColoringList0 0\n"
      "scene PaintScene\n"
      "frames 2\n"
      "get AdsManager.bannerView\n"
      "call HideBan\n"  // nothing left to remove: no error
      "get AdsManager.bannerView\n"
      "call OnHomeButtonClicked\n"
      "frames 90\n"
      "get AdsManager.bannerView\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      "AdsManager.bannerView showing \"banner-1\"", "AdsManager.bannerView none",
      "AdsManager.bannerView none",
      "AdsManager.bannerView showing \"banner-1\"",  // the list asks for a new one
  };
  EXPECT_EQ(Lines(r.out), expected);
}

// The home scene is loaded twice so that there are two occasions to fetch; one log line then shows
// that the message is not repeated. A refused host is no error for the game, which still exits
// with 0.
TEST_F(DriverAdsTest, APlainHttpConfigurationHostIsRefused) {
  DocServer plain{DocServer::PlainHttp{}};
  plain.Set(kConfigPath,
            {200, R"({"gameads":[{"namee":"cb","idd":"app-1","bann":"banner-1","intt":"inter-1"}]})"});
  const RunResult r =
      Run("scene HomeScene\nframes 60\nscene HomeScene\nframes 60\nget GlobalVariables.banner\n",
          "--config-host " + plain.Base());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"GlobalVariables.banner null"});
  EXPECT_EQ(plain.Hits(kConfigPath), 0);
  const std::string line =
      "The configuration host " + plain.Base() + " is not https; its fetches are skipped\n";
  const size_t at = r.err.find(line);
  // Must stop here if the line is missing: with npos, at + 1 wraps to 0 and the next search would
  // start from the beginning.
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "logged once";
}

// Two different failures are told apart. The empty unit is turned down for being empty, while "x"
// passes that check and fails for want of a host.
TEST_F(DriverAdsTest, WithoutAHostTheGamePlaysOnWithoutAds) {
  const RunResult r =
      Run("scene HomeScene\n"
          "frames 30\n"
          "scene MainScene\n"
          "frames 30\n"
          "ads\n"
          "ads load interstitial x\n"
          "frames 2\n"
          "ads\n"
          "ads bogus\n");
  // The status comes from the unknown "ads bogus", placed last so that everything before it has
  // already printed.
  EXPECT_EQ(r.status, 2);
  const auto lines = Lines(r.out);
  EXPECT_TRUE(Has(lines, "banner none \"\" failed: The ad unit identifier is empty")) << r.out;
  EXPECT_TRUE(Has(lines, "house-ads failed games 0 icons 0")) << r.out;
  EXPECT_TRUE(Has(lines, "interstitial none \"x\" failed: No house ad to show: no configuration host is set"))
      << r.out;
  EXPECT_NE(r.err.find("usage: ads"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace adstest
