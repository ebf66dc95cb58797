// The "more games" panel against a loopback configuration host over HTTPS (a CA the test
// makes): the document fills as many slots as there are entries and slots, each slot
// only once its own icon arrived, and every failure leaves the slots as the scene made them.
#include <gmock/gmock.h>

#include "promo_fixture.h"
#include "support/long_texts.h"

namespace promotest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string kDoc = MoreGames::kListPath;

class PanelTest : public PromoTest {
 protected:
  static void SetUpTestSuite() { pki = new nettest::TestPki(); }
  static void TearDownTestSuite() {
    delete pki;
    pki = nullptr;
  }

  void SetUp() override {
    PromoTest::SetUp();
    server = std::make_unique<PromoServer>(pki->serverCert(), pki->serverKey());
    UseHosts(Host(*server), "", pki->caPemFile());
  }
  void TearDown() override {
    PromoTest::TearDown();
    server.reset();
  }

  void Start(int slots = 4, MoreGames::GameList preset = {}) {
    PanelScene scene(slots);
    scene.preset = std::move(preset);
    sceneIcon = scene.sceneIcon;
    Load("Panel", scene);
  }
  FrameRun RunPanel(double limitSeconds = 10) {
    maxInFlight = 0;
    return RunUntil(
        [this] {
          maxInFlight = std::max(maxInFlight, platform::Http::inFlight());
          const auto p = Panel().phase();
          return p == MoreGames::Phase::Done || p == MoreGames::Phase::FetchFailed ||
                 p == MoreGames::Phase::Unreadable;
        },
        limitSeconds);
  }

  // A document of `n` games "Game0".., icons at /iconN.png, stores at https://store.example.org/N.
  std::string Doc(int n) const {
    std::string doc = R"({"allgames":[)";
    for (int i = 0; i < n; ++i)
      doc += std::string(i ? "," : "") + R"({"Name":"Game)" + std::to_string(i) +
             R"(","Description":"d","IconUrl":")" + server->Url("/icon" + std::to_string(i) + ".png") +
             R"(","StoreUrl":"https://store.example.org/)" + std::to_string(i) + R"("})";
    return doc + "]}";
  }
  void ServeIcons(int n) {
    for (int i = 0; i < n; ++i)
      server->Set("/icon" + std::to_string(i) + ".png", Reply::Png(TestPng(30 + i, 20, 0xff8800)));
  }

  // Slot i as the scene made it, or filled with Game i and its 30+i x 20 icon.
  void ExpectSlot(int i, bool filled) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const MoreGames& p = Panel();
    if (!filled) {
      EXPECT_EQ(p.img[i]->texture(), sceneIcon);
      EXPECT_EQ(p.txt[i]->text, "Slot " + std::to_string(i));
      return;
    }
    ASSERT_TRUE(p.img[i]->texture());
    EXPECT_NE(p.img[i]->texture(), sceneIcon);
    EXPECT_EQ(p.img[i]->texture()->width(), 30 + i);
    EXPECT_EQ(p.img[i]->texture()->height(), 20);
    EXPECT_EQ(p.txt[i]->text, "Game" + std::to_string(i));
  }

  static MoreGames::GameList Preset() {
    MoreGames::GameList list;
    list.allgames.push_back({"Kept", "", nullptr, "", "https://store.example.org/kept"});
    return list;
  }

  static inline nettest::TestPki* pki = nullptr;
  std::unique_ptr<PromoServer> server;
  platform::TexturePtr sceneIcon;
  size_t maxInFlight = 0;
};

TEST_F(PanelTest, TwoEntriesFillTwoOfFourSlots) {
  server->Set(kDoc, Reply::Json(Doc(2)));
  ServeIcons(2);
  Start();
  FrameRun r = RunPanel();
  ExpectOrderly(r);
  EXPECT_EQ(Panel().phase(), MoreGames::Phase::Done);
  EXPECT_EQ(maxInFlight, 1u) << "one download at a time";
  EXPECT_EQ(Panel().textjson, Doc(2));
  ASSERT_EQ(Panel().game.allgames.size(), 2u);
  EXPECT_EQ(Panel().game.allgames[1].Description, "d");
  for (int i = 0; i < 4; ++i) ExpectSlot(i, i < 2);
  EXPECT_THAT(server->requested(), ElementsAre(kDoc, "/icon0.png", "/icon1.png"));
}

TEST_F(PanelTest, SixEntriesFillFourSlotsAndRequestNoFifthIcon) {
  server->Set(kDoc, Reply::Json(Doc(6)));
  ServeIcons(6);
  Start();
  ExpectOrderly(RunPanel());
  for (int i = 0; i < 4; ++i) ExpectSlot(i, true);
  EXPECT_EQ(server->hits("/icon4.png"), 0);
  EXPECT_EQ(server->hits("/icon5.png"), 0);
  // Entries past the slots still open by index.
  Panel().installGame(5);
  Panel().installGame(6);
  Panel().installGame(-1);
  EXPECT_THAT(platform::OpenedUrls(), ElementsAre("https://store.example.org/5"));
}

// Each good icon writes the record's type name before its request and its address after;
// a failed one only the first line, and its slot stays as it was while its store page opens.
TEST_F(PanelTest, AFailedIconLeavesItsSlotAndStillOpensItsStore) {
  server->Set(kDoc, Reply::Json(Doc(3)));
  ServeIcons(3);
  server->Set("/icon1.png", Reply::Html("<html>Not Found</html>", 404));
  Start();
  ExpectOrderly(RunPanel());
  ExpectSlot(0, true);
  ExpectSlot(1, false);
  ExpectSlot(2, true);
  EXPECT_THAT(InfoLines(), ElementsAre("MoreGames+Game", server->Url("/icon0.png"), "MoreGames+Game",
                                       "MoreGames+Game", server->Url("/icon2.png")));
  Panel().installGame(1);
  EXPECT_THAT(platform::OpenedUrls(), ElementsAre("https://store.example.org/1"));
}

TEST_F(PanelTest, InstallGameBeforeTheDocumentArrivesDoesNothing) {
  server->Set(kDoc, Reply::Json(Doc(1)));
  ServeIcons(1);
  Start();
  platform::Engine::Step(kFrame);  // Start: the fetch is under way
  EXPECT_EQ(Panel().phase(), MoreGames::Phase::Fetching);
  Panel().installGame(0);
  EXPECT_TRUE(platform::OpenedUrls().empty());
  // From the document on, while the icon is still loading, the button works.
  RunUntil([] { return Panel().phase() != MoreGames::Phase::Fetching; });
  EXPECT_EQ(Panel().phase(), MoreGames::Phase::DownloadingIcons);
  Panel().installGame(0);
  EXPECT_THAT(platform::OpenedUrls(), ElementsAre("https://store.example.org/0"));
  ExpectOrderly(RunPanel());
}

// Completed answers: the body is kept in textjson; a body that is no JSON object leaves
// `game` as it was, any object replaces it.
TEST_F(PanelTest, DocumentsThatArriveAreKeptAndReadAsFarAsTheyGo) {
  struct Case {
    const char* name;
    Reply reply;
    MoreGames::Phase phase;
    int entries;  // -1: the preset entry kept
    int filled;   // slots filled from the front
  };
  const std::string deep = "{\"allgames\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  const Case cases[] = {
      {"404 with an HTML body", Reply::Html("<html><body>Not Found</body></html>", 404),
       MoreGames::Phase::Unreadable, -1, 0},
      {"404 with an empty body", Reply::Empty(404), MoreGames::Phase::Unreadable, -1, 0},
      {"200 with HTML", Reply::Html("<!doctype html><p>maintenance</p>", 200), MoreGames::Phase::Unreadable,
       -1, 0},
      {"JSON nested 100 000 deep", Reply::Json(deep), MoreGames::Phase::Unreadable, -1, 0},
      {"an array, not an object", Reply::Json(R"([{"Name":"A"}])"), MoreGames::Phase::Unreadable, -1, 0},
      {"broken JSON", Reply::Json(R"({"allgames":[{"Name":)"), MoreGames::Phase::Unreadable, -1, 0},
      {"no allgames", Reply::Json(R"({"AllGames":[{"Name":"A"}]})"), MoreGames::Phase::Done, 0, 0},
      {"allgames of the wrong type", Reply::Json(R"({"allgames":"Game0"})"), MoreGames::Phase::Done, 0, 0},
      {"an empty allgames", Reply::Json(R"({"allgames":[]})"), MoreGames::Phase::Done, 0, 0},
      {"a good document with status 404", Reply::Json(Doc(2), 404), MoreGames::Phase::Done, 2, 2},
  };
  ServeIcons(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->Set(kDoc, c.reply);
    const size_t before = server->sent(kDoc);
    Start(4, Preset());
    FrameRun r = RunPanel();
    Report(c.name, r, server->sent(kDoc) - before);
    ExpectOrderly(r);
    EXPECT_EQ(Panel().phase(), c.phase);
    EXPECT_EQ(Panel().textjson, c.reply.body);
    if (c.entries < 0) {
      ASSERT_EQ(Panel().game.allgames.size(), 1u);
      EXPECT_EQ(Panel().game.allgames[0].Name, "Kept");
    } else {
      EXPECT_EQ(Panel().game.allgames.size(), size_t(c.entries));
    }
    for (int i = 0; i < 4; ++i) ExpectSlot(i, i < c.filled);
  }
}

// What a server sends is kept small before the panel lays anything out: a 400 KB name is
// cut to 40 characters, over-long addresses are refused, and of 10 000 entries the first
// 100 are taken.
TEST_F(PanelTest, LongTextsAreCutAndLongListsCapped) {
  using testsupport::LongName;
  std::string longStore = "https://store.example.org/";
  longStore.append(3000, 'a');
  std::string doc = R"({"allgames":[{"Name":")" + LongName(400'000) + R"(","Description":")" +
                    std::string(10'000, 'd') + R"(","IconUrl":")" + server->Url("/icon0.png") +
                    R"(","StoreUrl":")" + longStore + R"("},{"Name":"Game1","IconUrl":")" +
                    server->Url("/icon1.png?" + std::string(3000, 'x')) + R"("})";
  for (int i = 2; i < 10'000; ++i) doc += R"(,{"Name":"g"})";
  doc += "]}";
  server->Set(kDoc, Reply::Json(doc));
  ServeIcons(2);
  Start();
  FrameRun r = RunPanel();
  Report("400 KB name, 10 000 entries", r, server->sent(kDoc));
  ExpectOrderly(r);
  EXPECT_EQ(Panel().phase(), MoreGames::Phase::Done);
  const auto& games = Panel().game.allgames;
  ASSERT_EQ(games.size(), 100u);
  EXPECT_EQ(games[0].Name, testsupport::LongNameAsKept());
  EXPECT_EQ(testsupport::Utf8Chars(games[0].Name), 40u);
  EXPECT_EQ(testsupport::Utf8Chars(games[0].Description), 160u);
  EXPECT_EQ(games[0].StoreUrl, "") << "a cut address would open another page";
  EXPECT_EQ(games[1].IconUrl, "");
  EXPECT_EQ(Panel().txt[0]->text, testsupport::LongNameAsKept());
  ExpectSlot(1, false);  // its icon address was refused
  EXPECT_THAT(server->requested(), ElementsAre(kDoc, "/icon0.png"));
  Panel().installGame(0);
  Panel().installGame(99);  // an entry without a store address
  Panel().installGame(100);
  EXPECT_TRUE(platform::OpenedUrls().empty());
}

TEST_F(PanelTest, MissingKeysAndWrongTypesLeaveFieldsEmpty) {
  server->Set(kDoc, Reply::Json(R"({"allgames":[{"Name":"No icon"},
      {"Name":"Icon of the wrong type","IconUrl":5},
      {"Name":7,"Description":null,"IconUrl":")" +
                                server->Url("/icon2.png") + R"(","StoreUrl":["x"]}],
      "other":{"deep":[1,2,3]}})"));
  ServeIcons(3);
  Start();
  ExpectOrderly(RunPanel());
  const auto& games = Panel().game.allgames;
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].IconUrl, "");
  EXPECT_EQ(games[1].IconUrl, "");
  EXPECT_EQ(games[2].Name, "");
  EXPECT_EQ(games[2].StoreUrl, "");
  ExpectSlot(0, false);
  ExpectSlot(1, false);
  // The third icon arrives; its name was a number, so the label shows the empty name.
  ASSERT_TRUE(Panel().img[2]->texture());
  EXPECT_EQ(Panel().img[2]->texture()->width(), 32);
  EXPECT_EQ(Panel().txt[2]->text, "");
  Panel().installGame(2);  // an empty address is refused
  EXPECT_TRUE(platform::OpenedUrls().empty());
  EXPECT_TRUE(Logged("OpenUrl: refused"));
}

// A transport failure of the document fetch changes nothing: no slot, no textjson, and
// `game` keeps what it held.
TEST_F(PanelTest, AFailedFetchChangesNothing) {
  std::string closedPort;
  {
    PromoServer gone;
    closedPort = Host(gone);
  }
  struct Case {
    const char* name;
    std::string host;
    std::string caFile;
    Reply reply;
  };
  const Case cases[] = {
      {"a closed port", closedPort, "", Reply::Json(Doc(2))},
      {"HTTPS with an untrusted certificate", Host(*server), "", Reply::Json(Doc(2))},
      {"a body far past the cap, chunked", Host(*server), pki->caPemFile(), Reply::Huge(size_t{256} << 20)},
      {"a slow drip", Host(*server), pki->caPemFile(), Reply::Drip()},
      {"a redirect loop", Host(*server), pki->caPemFile(), Reply::Loop()},
      {"a redirect to file:///etc/passwd", Host(*server), pki->caPemFile(),
       Reply::Redirect("file:///etc/passwd")},
  };
  ServeIcons(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseHosts(c.host, "", c.caFile);
    server->Set(kDoc, c.reply);
    const size_t before = server->sent(kDoc);
    Start(4, Preset());
    FrameRun r = RunPanel();
    Report(c.name, r, server->sent(kDoc) - before);
    ExpectOrderly(r);
    EXPECT_LT(r.seconds, 3.0);
    EXPECT_EQ(Panel().phase(), MoreGames::Phase::FetchFailed);
    EXPECT_EQ(Panel().textjson, "");
    ASSERT_EQ(Panel().game.allgames.size(), 1u);
    for (int i = 0; i < 4; ++i) ExpectSlot(i, false);
  }
  for (const std::string& path : server->requested()) EXPECT_EQ(path, kDoc) << "an icon was requested";
  EXPECT_LT(server->sent(kDoc), size_t{64} << 20);
}

TEST_F(PanelTest, NoHostSetSkipsTheFetchAndSaysSoOnce) {
  UseHosts("", "");
  for (int run = 0; run < 2; ++run) {
    Start();
    ExpectOrderly(RunPanel());
    EXPECT_EQ(Panel().phase(), MoreGames::Phase::FetchFailed);
    for (int i = 0; i < 4; ++i) ExpectSlot(i, false);
    Panel().installGame(0);
  }
  int lines = 0;
  for (auto& line : platform::Log::captured())
    lines += line.find("No configuration host is set") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(server->requested().empty());
  EXPECT_TRUE(platform::OpenedUrls().empty());
}

// An icon that cannot be shown leaves its slot as the scene made it and writes only the
// type-name line; the good icon after them still fills its slot.
TEST_F(PanelTest, BadIconsLeaveTheirSlots) {
  const std::string good = TestPng(40, 20, 0x00aa00);
  struct Case {
    const char* name;
    std::string url;
    Reply reply;
  };
  const std::vector<Case> cases = {
      {"a PNG claiming 60000 x 60000", "/huge.png", Reply::Png(PngClaiming(60'000, 60'000))},
      {"a truncated PNG", "/truncated.png", Reply::Png(good.substr(0, good.size() / 2))},
      {"200 with HTML", "/page.png", Reply::Html("<!doctype html>", 200)},
      {"a body far past the cap, chunked", "/endless.png", Reply::Huge(size_t{256} << 20)},
      {"a slow drip", "/drip.png", Reply::Drip()},
      {"a javascript: address", "javascript:alert(1)", {}},
      {"a good icon", "/good.png", Reply::Png(good)},
  };
  std::string doc = R"({"allgames":[)";
  for (const Case& c : cases) {
    const bool local = c.url.starts_with("/");
    if (local) server->Set(c.url, c.reply);
    doc += std::string(doc.back() == '[' ? "" : ",") + R"({"Name":"Good","IconUrl":")" +
           (local ? server->Url(c.url) : c.url) + R"x(","StoreUrl":"javascript:alert(2)"})x";
  }
  server->Set(kDoc, Reply::Json(doc + "]}"));
  const int n = static_cast<int>(cases.size());
  Start(n);
  std::vector<Clock::time_point> began(cases.size() + 1);
  int seen = -1;
  FrameRun r = RunUntil([&] {
    if (Panel().currentSlot() != seen && Panel().currentSlot() >= 0)
      began[seen = Panel().currentSlot()] = Clock::now();
    return Panel().phase() == MoreGames::Phase::Done;
  });
  began.back() = Clock::now();
  ExpectOrderly(r);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    std::printf("[ promo    ] panel icon: %-32s %zu bytes sent, %.2f s\n", cases[i].name,
                cases[i].url.starts_with("/") ? server->sent(cases[i].url) : 0,
                std::chrono::duration<double>(began[i + 1] - began[i]).count());
    if (i + 1 < n) ExpectSlot(i, false);
  }
  EXPECT_EQ(Panel().img[n - 1]->texture()->width(), 40);
  EXPECT_EQ(Panel().txt[n - 1]->text, "Good");
  std::vector<std::string> expected(n, "MoreGames+Game");
  expected.push_back(server->Url("/good.png"));
  EXPECT_THAT(InfoLines(), ElementsAreArray(expected));
  // The store address is no web page: refused, logged, not opened.
  Panel().installGame(n - 1);
  EXPECT_TRUE(platform::OpenedUrls().empty());
  EXPECT_TRUE(Logged("OpenUrl: refused 'javascript:alert(2)'"));
}

}  // namespace
}  // namespace promotest
