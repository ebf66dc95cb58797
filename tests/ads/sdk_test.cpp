// The house-ads SDK's formats: loads, the cards' timing, taps, the banner strip's place, and
// what a bad game list leaves.
#include <chrono>
#include <cstdio>

#include "ads_fixture.h"
#include "support/long_texts.h"

namespace adstest {
namespace {

using namespace platform::ads;

// Every event of a full-screen ad, in order.
struct Journal {
  std::vector<std::string> events;
  std::string lastError;
  // The handlers keep a pointer to this journal, so it must outlive the ad and also a card the ad
  // has put up, which can still report after the ad is released. The tests declare the journal
  // before the ad for that reason.
  template <class Ad>
  void Watch(Ad& ad) {
    ad.OnAdLoaded += [this](const void*, const EventArgs&) { events.push_back("loaded"); };
    ad.OnAdFailedToLoad += [this](const void*, const LoadAdError& e) {
      events.push_back("failed-to-load");
      lastError = e.message;
    };
    ad.OnAdFullScreenContentOpened += [this](const void*, const EventArgs&) { events.push_back("opened"); };
    ad.OnAdFullScreenContentClosed += [this](const void*, const EventArgs&) { events.push_back("closed"); };
    // Load and show failures share lastError, so it holds the message of whichever came last.
    ad.OnAdFullScreenContentFailed += [this](const void*, const AdError& e) {
      events.push_back("failed-to-show");
      lastError = e.message;
    };
    ad.OnAdImpressionRecorded += [this](const void*, const EventArgs&) { events.push_back("impression"); };
    ad.OnAdClicked += [this](const void*, const EventArgs&) { events.push_back("clicked"); };
  }
};

class SdkTest : public AdsTest {
 protected:
  // The server must exist before GamesDoc, which builds the list from it. A second call replaces
  // the server, and the scene is loaded last, once the host points at the new one.
  void ServeGames(int n = 2, const std::string& store = "") {
    server = std::make_unique<DocServer>();
    server->Set(kGamesPath, {200, GamesDoc(*server, n, store)});
    for (int i = 0; i < n; ++i)
      server->Set("/icon" + std::to_string(i) + ".png", {200, IconPng(), "image/png"});
    UseHost(server->Base());
    Load("Other");
  }
  // Returns the ad whether the load succeeded or failed: it only waits for the state to leave
  // Loading, so the bad-list tests can use it too. The journal is attached before LoadAd so that
  // no event is missed.
  template <class Ad>
  std::shared_ptr<Ad> Loaded(const std::string& unit, Journal* journal = nullptr) {
    auto ad = std::make_shared<Ad>(unit);
    if (journal) journal->Watch(*ad);
    ad->LoadAd({});
    EXPECT_TRUE(StepUntil([&] { return ad->state() != AdBase::State::Loading; }));
    Settle();  // the icons too
    return ad;
  }
  std::unique_ptr<DocServer> server;
};

TEST_F(SdkTest, ALoadTakesAFrameAndAnEmptyUnitFailsWithAMessage) {
  ServeGames();
  Settle();
  Journal good, empty;
  auto a = std::make_shared<InterstitialAd>("unit-a");
  auto b = std::make_shared<InterstitialAd>("");
  good.Watch(*a);
  empty.Watch(*b);
  a->LoadAd({});
  b->LoadAd({});
  // LoadAd reports nothing by itself. Even the empty unit, which can't succeed, gets its failure
  // event from a later frame.
  EXPECT_EQ(a->state(), AdBase::State::Loading);
  EXPECT_TRUE(good.events.empty() && empty.events.empty());
  EXPECT_EQ(State(Format::Interstitial), "loading");
  ASSERT_TRUE(StepUntil([&] { return a->IsLoaded(); }));
  EXPECT_EQ(good.events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(empty.events, std::vector<std::string>{"failed-to-load"});
  EXPECT_EQ(empty.lastError, "The ad unit identifier is empty");
  EXPECT_FALSE(b->IsLoaded());
  // Showing an ad that isn't loaded fails within the call, with no frame in between, and its
  // message replaces the load's message in the journal.
  b->Show();
  EXPECT_EQ(empty.events.back(), "failed-to-show");
  EXPECT_EQ(empty.lastError, "The ad is not loaded");
  // The status follows the newest request of the format.
  const FormatStatus s = StatusOf(Format::Interstitial);
  // b asked last, so its failure is what the status tells, although a is loaded. The error is
  // still the one from the load; the failed Show didn't overwrite it here.
  EXPECT_EQ(s.state, "none");
  EXPECT_EQ(s.unit, "");
  EXPECT_EQ(s.lastError, "The ad unit identifier is empty");
}

TEST_F(SdkTest, TheInterstitialCanBeClosedAfterTwoSeconds) {
  ServeGames();
  Journal j;
  auto ad = Loaded<InterstitialAd>("unit", &j);
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());  // the show clears the flag
  EXPECT_TRUE(Shown("AdCard"));
  EXPECT_FALSE(Shown("AdCardClose"));
  ad.reset();                    // the card stays until closed, whoever still holds the ad
  Tap(CentreOf("AdCardPanel"));  // 2 frames
  // At 60 frames a second, 2 + 116 = 118 frames are 1.97 s, just short of the two seconds.
  Steps(116);                    // 1.97 s in all
  EXPECT_FALSE(Shown("AdCardClose"));
  // Frame 120 completes the 2 s, and the close button appears.
  Steps(2);
  EXPECT_TRUE(Shown("AdCardClose"));
  Tap(CentreOf("AdCardClose"));
  EXPECT_FALSE(Shown("AdCard"));
  // The tap on the panel counts as a click and leaves the card up; the tap on the close button
  // adds only "closed".
  EXPECT_EQ(j.events, (std::vector<std::string>{"loaded", "opened", "impression", "clicked", "closed"}));
  EXPECT_EQ(platform::OpenedUrls(), std::vector<std::string>{"https://store.example.org/game0"});
  EXPECT_EQ(State(Format::Interstitial), "none");
}

TEST_F(SdkTest, TheRewardedAdCountsDownFiveSecondsThenRewardsAndCanBeClosed) {
  ServeGames();
  Journal j;
  auto ad = Loaded<RewardedAd>("unit", &j);
  std::vector<Reward> rewards;
  ad->OnUserEarnedReward += [&](const void*, const Reward& r) { rewards.push_back(r); };
  ad->Show();
  // Looks the text up again at each call, so it reads what the card shows at that moment.
  auto timer = [] { return Find("AdCardTimerText")->GetComponent<platform::Text>()->text; };
  EXPECT_TRUE(Shown("AdCardTimer"));
  EXPECT_EQ(timer(), "5");
  // 61 frames are 1.02 s, which leaves 3.98 s. The display rounds up, hence "4".
  Steps(61);
  EXPECT_EQ(timer(), "4");
  Tap(CentreOf("AdCardTimer"));  // not a close button
  // 61 frames and the 2 of the tap have passed, so this brings the total to 297. The 0.05 s left
  // still read "1", and neither the reward nor the close button may come yet.
  Steps(297 - 63);               // 4.95 s
  EXPECT_TRUE(rewards.empty());
  EXPECT_EQ(timer(), "1");
  EXPECT_TRUE(Shown("AdCard"));
  EXPECT_FALSE(Shown("AdCardClose"));
  // 301 frames are 5.02 s. The reward comes by itself at the end of the countdown, without waiting
  // for the card to be closed.
  Steps(4);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0].amount, 1);
  EXPECT_FALSE(Shown("AdCardTimer"));
  EXPECT_TRUE(Shown("AdCardClose"));
  Steps(60);
  EXPECT_EQ(rewards.size(), 1u);  // once
  Tap(CentreOf("AdCardClose"));
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_EQ(j.events.back(), "closed");
}

TEST_F(SdkTest, CardsSwallowThePointer) {
  ServeGames();
  auto ad = Loaded<InterstitialAd>("unit");
  // This tap proves that the point really reaches the button below. Without it the unchanged count
  // at the end would also hold if the tap hit nothing.
  Tap({20, 20});
  EXPECT_EQ(underClicks, 1);  // the scene's full-screen button, with no card
  ad->Show();
  Tap({20, 20});                 // the backdrop
  Tap(CentreOf("AdCardPanel"));  // the card
  EXPECT_EQ(underClicks, 1);
}

TEST_F(SdkTest, AShowWaitsWhileThePointerIsDown) {
  ServeGames();
  Journal j;
  auto ad = Loaded<InterstitialAd>("unit", &j);
  platform::Input::FeedButton(true, {20, 20});
  Steps(1);
  // The request is kept, not dropped: through 30 frames with the button held the ad stays
  // "loaded", and the first frame after the release opens the card without a second Show.
  ad->Show();
  Steps(30);
  EXPECT_FALSE(Shown("AdCard"));
  EXPECT_EQ(State(Format::Interstitial), "loaded");
  platform::Input::FeedButton(false, {20, 20});
  Steps(1);
  EXPECT_TRUE(Shown("AdCard"));
  EXPECT_EQ(j.events.back(), "impression");
}

TEST_F(SdkTest, TheBannerSitsInTheBottomBandAndLeavesWithItsObject) {
  ServeGames();
  auto banner = std::make_shared<BannerView>("b", AdSize::SmartBanner, AdPosition::Bottom);
  int impressions = 0;
  banner->OnAdImpressionRecorded += [&](const void*, const EventArgs&) { ++impressions; };
  banner->Show();  // before it has loaded: shown once it has
  banner->LoadAd({});
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Shown("AdBanner"));
  const platform::Rect r = Find("AdBanner")->GetComponent<platform::UiRect>()->ScreenRect();
  // Screen y grows downwards on this 1280 x 720 screen, so the band runs from y = 660 to 720.
  EXPECT_GE(r.y, 720 - 60);  // within the free band at the bottom
  EXPECT_LE(r.y + r.h, 720);
  EXPECT_NEAR(r.x + r.w / 2, 640, 1);  // centred
  EXPECT_EQ(Find("AdBannerNameText")->GetComponent<platform::Text>()->text, "Game 0");
  EXPECT_TRUE(Find("AdBannerIcon")->GetComponent<platform::Image>()->sprite);
  Tap({r.x + r.w / 2, r.y + r.h / 2});
  EXPECT_EQ(platform::OpenedUrls(), std::vector<std::string>{"https://store.example.org/game0"});
  banner->Hide();
  EXPECT_FALSE(Shown("AdBanner"));
  banner->Show();
  EXPECT_TRUE(Shown("AdBanner"));
  // Hiding and showing the same loaded banner again is not a new impression.
  EXPECT_EQ(impressions, 1);
  // Unlike a card, which stays up without its ad, the banner goes with the last reference to its
  // view.
  banner.reset();
  EXPECT_FALSE(Shown("AdBanner"));
}

class PortraitSdkTest : public SdkTest {
 protected:
  // The size is set before the base set-up runs, so that everything set up there already sees the
  // standing screen.
  void SetUp() override {
    width = 800;
    height = 1280;
    SdkTest::SetUp();
  }
};

TEST_F(PortraitSdkTest, TheBannerAndTheCardFitAStandingScreen) {
  ServeGames();
  auto banner = std::make_shared<BannerView>("b", AdSize::SmartBanner, AdPosition::Bottom);
  // Here the load is asked for before the show, the reverse of the landscape test; both orders
  // must end with a visible banner.
  banner->LoadAd({});
  banner->Show();
  auto ad = Loaded<InterstitialAd>("i");
  ASSERT_TRUE(Shown("AdBanner"));
  // 60 x 800 / 700 is about 68.6 pixels, so the banner's top may not lie above y = 1211.4.
  const platform::Rect b = Find("AdBanner")->GetComponent<platform::UiRect>()->ScreenRect();
  // The screens keep 60 reference pixels free at the bottom; standing up that is 60 x 800 / 700.
  EXPECT_GE(b.y, 1280 - 60 * 800.0f / 700);
  EXPECT_LE(b.y + b.h, 1280);
  EXPECT_GE(b.x, 0);
  EXPECT_LE(b.x + b.w, 800);
  ad->Show();
  const platform::Rect c = Find("AdCardPanel")->GetComponent<platform::UiRect>()->ScreenRect();
  // The close button isn't visible yet, two seconds not having passed, but its object is there and
  // can be measured.
  const platform::Rect x = Find("AdCardClose")->GetComponent<platform::UiRect>()->ScreenRect();
  EXPECT_GE(c.x, 0);
  EXPECT_LE(c.x + c.w, 800);
  EXPECT_GE(x.x, 0);
  EXPECT_LE(x.x + x.w, 800);
  EXPECT_GE(x.w, 48);  // a finger's size
}

TEST_F(SdkTest, StoreAddressesOtherThanWebPagesAreRefusedWhenTapped) {
  for (const char* store : {"javascript:alert(1)", "file:///etc/passwd"}) {
    SCOPED_TRACE(store);
    // Both lists of traces are emptied, the addresses here and the log just before the tap, so
    // that each round judges its own tap only.
    platform::ClearOpenedUrls();
    ServeGames(1, store);
    Journal j;
    auto ad = Loaded<InterstitialAd>("unit", &j);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    platform::Log::ClearCaptured();
    Tap(CentreOf("AdCardPanel"));
    // The click is reported even though the address is refused: the check comes at opening, not at
    // loading, and the card stays up.
    EXPECT_EQ(j.events.back(), "clicked");
    EXPECT_TRUE(platform::OpenedUrls().empty());
    EXPECT_TRUE(Logged("OpenUrl: refused"));
    EXPECT_TRUE(Shown("AdCard"));
    // With the 2 frames of the tap this makes 132, or 2.2 s, enough for the close button to be
    // there.
    Steps(130);
    Tap(CentreOf("AdCardClose"));
    // The game list is fetched once a session, so without a new session the second address would
    // never be asked for.
    platform::ads::ResetSession();
  }
}

TEST_F(SdkTest, ABadGameListFailsEveryLoadWithAMessage) {
  // 200,000 bytes of nothing but brackets: the parser has to turn them down as an ordinary error
  // rather than run out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    Answer answer;
    const char* error;
  };
  // The cases go from the answer's status, through its syntax, to its content. In the last one an
  // empty name, a number as name and a missing name each disqualify a game, which leaves none.
  const Case cases[] = {
      {"a 404 with an HTML page", {404, "<html>Not Found</html>", "text/html"}, "HTTP status 404"},
      {"a 404 with an empty body", {404, "", "text/plain"}, "HTTP status 404"},
      {"a 200 with an HTML page",
       {200, "<html>hi</html>", "text/html"},
       "the game list is not a JSON object"},
      {"JSON nested 100 000 deep", {200, deep}, "the game list is not a JSON object"},
      {"no allgames key", {200, R"({"games":[]})"}, "the game list has no games"},
      {"games without names",
       {200, R"({"allgames":[{"Name":""},{"Name":3},{"IconUrl":"x"}]})"},
       "the game list has no games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocServer s;
    s.Set(kGamesPath, c.answer);
    UseHost(s.Base());
    Load("Other");
    Journal j;
    const auto start = std::chrono::steady_clock::now();
    auto ad = Loaded<InterstitialAd>("unit", &j);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is only printed, for whoever reads the log; no check depends on it.
    std::printf("[ ads      ] house games, %-32s %zu bytes, %.2f s\n", c.name, c.answer.body.size(), seconds);
    EXPECT_EQ(j.events, std::vector<std::string>{"failed-to-load"});
    // Only a part is compared, since the message can have more text around the cause.
    EXPECT_NE(j.lastError.find(c.error), std::string::npos) << j.lastError;
    // A failed list isn't asked for again while the ad loads.
    EXPECT_EQ(s.Hits(kGamesPath), 1);
    platform::ads::ResetSession();
  }
}

TEST_F(SdkTest, AnUntrustedServerOrNoHostGivesNoGames) {
  nettest::TestPki pki;
  DocServer s(pki.serverCert(), pki.serverKey());
  s.Set(kGamesPath, {200, R"({"allgames":[{"Name":"A","StoreUrl":"https://s.example.org/a"}]})"});
  // The untrusted round comes first and differs only in the missing CA file, so the second round
  // shows that the certificate alone made it fail.
  for (bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "untrusted");
    UseHost(s.Base(), trusted ? pki.caPemFile() : "");
    Load("Other");
    Journal j;
    auto ad = Loaded<InterstitialAd>("unit", &j);
    EXPECT_EQ(j.events, std::vector<std::string>{trusted ? "loaded" : "failed-to-load"});
    if (!trusted) {
      EXPECT_NE(j.lastError.find("certificate"), std::string::npos) << j.lastError;
    }
    platform::ads::ResetSession();
  }
  // With no host there is nothing to ask, and the message says so instead of reporting a network
  // error.
  UseHost("");
  Journal j;
  auto ad = Loaded<InterstitialAd>("unit", &j);
  EXPECT_EQ(j.lastError, "No house ad to show: no configuration host is set");
}

TEST_F(SdkTest, GamesTakeTurnsAndIconsThatFailLeaveTheFirstLetter) {
  ServeGames(3);
  // These replace the good icons of ServeGames: game 1 gets an error status, game 2 a success
  // whose body isn't a picture. Both must end the same way.
  server->Set("/icon1.png", {404, "<html></html>", "text/html"});
  server->Set("/icon2.png", {200, "not a png", "image/png"});
  std::vector<std::string> names;
  // Four rounds over three games, so the last one wraps round to game 0.
  for (int i = 0; i < 4; ++i) {
    auto ad = Loaded<InterstitialAd>("u");
    ad->Show();
    names.push_back(Find("AdCardNameText")->GetComponent<platform::Text>()->text);
    const bool icon = Find("AdCardIcon")->GetComponent<platform::Image>()->sprite != nullptr;
    // Only game 0 has a usable icon, so rounds 0 and 3 show it and the letter is empty; rounds 1
    // and 2 show the "G" of "Game".
    EXPECT_EQ(icon, i % 3 == 0) << i;
    EXPECT_EQ(Find("AdCardLetter")->GetComponent<platform::Text>()->text, i % 3 == 0 ? "" : "G");
    // 121 frames are just over the 2 s after which the card can be closed.
    Steps(121);
    Tap(CentreOf("AdCardClose"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Game 0", "Game 1", "Game 2", "Game 0"}));
  EXPECT_EQ(HouseAdsStatus().icons, 1u);
  EXPECT_EQ(server->Hits(kGamesPath), 1);  // fetched once a session
}

// A 400 KB name reaches the card as 40 characters, cut between two characters.
TEST_F(SdkTest, ALongNameReachesTheCardCut) {
  // The server is set up by hand because ServeGames makes its own short names. The game has no
  // icon address, which doesn't keep it from loading.
  server = std::make_unique<DocServer>();
  server->Set(kGamesPath, {200, R"({"allgames":[{"Name":")" + testsupport::LongName(400'000) +
                                    R"(","StoreUrl":"https://store.example.org/a"}]})"});
  UseHost(server->Base());
  Load("Other");
  auto ad = Loaded<InterstitialAd>("u");
  ad->Show();
  EXPECT_EQ(Find("AdCardNameText")->GetComponent<platform::Text>()->text, testsupport::LongNameAsKept());
}

}  // namespace
}  // namespace adstest
