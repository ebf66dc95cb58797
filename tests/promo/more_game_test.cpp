// The promotion list against a loopback promotion host: the host check decides alone, the
// icons come one at a time with the default icon for every failure, the list is built from
// its template, and nothing a server sends gets further than the state of a failure.
#include <gmock/gmock.h>

#include "promo_fixture.h"
#include "support/long_texts.h"

namespace promotest {
namespace {

using platform::GameObject;
using ::testing::ElementsAre;

const std::string kDoc = MoreGame::kListPath;

// The arguments go into the JSON without escaping, so they must not contain quotes or backslashes.
// The description is built from the name: "Alpha" gives "Alpha is fun".
std::string GameJson(const std::string& name, const std::string& iconUrl, const std::string& storeUrl) {
  return R"({"Name":")" + name + R"(","Description":")" + name + R"( is fun","IconUrl":")" + iconUrl +
         R"(","StoreUrl":")" + storeUrl + R"("})";
}

// A test sets the server's replies, calls Start to load the scene, then RunList to step frames
// until the list settles. Calling Start again loads the scene afresh, which the tests with several
// cases rely on.
class ListTest : public PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    // The second argument is the promotion host; tests that need another one call UseHosts again
    // before Start.
    UseHosts("", Host(server));
  }

  void Start() { Load("List", scene); }

  // Runs the list until it is built or its host check failed; counts transfers in flight.
  FrameRun RunList(double limitSeconds = 10) {
    // Reset for each run, so the peak belongs to the latest one.
    maxInFlight = 0;
    return RunUntil(
        [this] {
          // Sampled whenever the stop condition is evaluated, which makes this the highest count
          // seen between frames.
          maxInFlight = std::max(maxInFlight, platform::Http::inFlight());
          const auto p = List().phase();
          return p == MoreGame::Phase::Built || p == MoreGame::Phase::HostFailed;
        },
        limitSeconds);
  }

  static GameObject* Find(const std::string& name) { return scenes().FindByName(name); }
  // The items the list holds, in order.
  static std::vector<GameObject*> Items() {
    std::vector<GameObject*> out;
    // A destroyed object can still be among the children, so it is left out here; otherwise the
    // template could be counted as an item.
    for (auto& child : List().gameObject().children())
      if (!child->destroyed()) out.push_back(child.get());
    return out;
  }
  // An item's children are found by position: 0 is the icon, 1 the name and 2 the description. The
  // template and the items built from it share this order.
  static platform::Image& IconOf(GameObject& item) {
    return *item.GetChild(0)->GetComponent<platform::Image>();
  }
  static const std::string& TextOf(GameObject& item, size_t child) {
    return item.GetChild(child)->GetComponent<platform::Text>()->text;
  }
  // The failure state: the template as the scene made it, nothing added, no icon asked for.
  void ExpectSceneUntouched() {
    EXPECT_EQ(List().phase(), MoreGame::Phase::HostFailed);
    // Stops this helper unless there is exactly one item, because the next line takes the first.
    ASSERT_EQ(Items().size(), 1u);
    GameObject& item = *Items()[0];
    EXPECT_EQ(item.name, "MoreGameItem");
    EXPECT_EQ(IconOf(item).sprite, scene.templateIcon);
    EXPECT_EQ(TextOf(item, 1), "Template name");
    EXPECT_EQ(TextOf(item, 2), "Template description");
    EXPECT_TRUE(List().games().empty());
    // Passes when nothing was requested at all, as with a closed port or no host; it fails on any
    // path other than the list's own.
    for (const std::string& path : server.requested()) EXPECT_EQ(path, kDoc) << "an icon was requested";
  }

  PromoServer server;
  ListScene scene;
  size_t maxInFlight = 0;
};

// The middle icon fails on purpose: the third must still be fetched, and each result must land on
// its own item rather than slide up by one.
TEST_F(ListTest, ThreeGamesWithTheSecondIconMissingShowThreeItems) {
  server.Set(kDoc,
             Reply::Json(std::string("[") +
                         GameJson("Alpha", server.Url("/a.png"), "https://store.example.org/alpha") + "," +
                         GameJson("Beta", server.Url("/b.png"), "https://store.example.org/beta") + "," +
                         GameJson("Gamma", server.Url("/c.png"), "https://store.example.org/gamma") + "]"));
  server.Set("/a.png", Reply::Png(TestPng(40, 30, 0xff0000)));
  server.Set("/b.png", Reply::Html("<html>Not Found</html>", 404));
  server.Set("/c.png", Reply::Png(TestPng(64, 64, 0x0000ff)));
  Start();
  FrameRun r = RunList();
  ExpectOrderly(r);
  EXPECT_EQ(List().phase(), MoreGame::Phase::Built);
  // Exactly 1, so this also shows that the sampling caught a transfer; a count of 0 would prove
  // nothing about overlap.
  EXPECT_EQ(maxInFlight, 1u) << "icons are fetched one at a time";
  // The full order of requests: the list first, then the icons in list order, with the 404 for the
  // second not holding back the third.
  EXPECT_THAT(server.requested(), ElementsAre(kDoc, "/a.png", "/b.png", "/c.png"));

  EXPECT_EQ(Find("MoreGameItem"), nullptr) << "the template is destroyed";
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  const char* names[] = {"Alpha", "Beta", "Gamma"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i]->name, "MoreGameItem" + std::to_string(i));
    EXPECT_EQ(TextOf(*items[i], 1), names[i]);
    EXPECT_EQ(TextOf(*items[i], 2), std::string(names[i]) + " is fun");
  }
  EXPECT_EQ(IconOf(*items[1]).sprite, scene.defaultIcon);
  // A downloaded icon is a sprite of its whole texture: full size and aspect kept.
  for (auto [i, w, h] : {std::tuple{0, 40, 30}, std::tuple{2, 64, 64}}) {
    SCOPED_TRACE(i);
    const platform::SpritePtr& s = IconOf(*items[i]).sprite;
    ASSERT_TRUE(s && s->texture);
    EXPECT_EQ(s->texture->width(), w);
    EXPECT_EQ(s->texture->height(), h);
    // The rectangle has to start at the origin and match the texture's size, 40 x 30 for the first
    // icon, so that nothing is cropped or stretched to a square.
    EXPECT_EQ(s->rect.x, 0);
    EXPECT_EQ(s->rect.y, 0);
    EXPECT_EQ(s->rect.w, w);
    EXPECT_EQ(s->rect.h, h);
    EXPECT_EQ(s->pivot.x, 0);
    EXPECT_EQ(s->pivot.y, 0);
    EXPECT_EQ(s->pixelsPerUnit, 10);
    // The list's entry and the item on screen must refer to the same sprite, not to two made from
    // the same download.
    EXPECT_EQ(List().games()[i].Icon, s);
  }
  // The source picture is pure red, so a red value of 255 shows that its pixels were decoded and
  // not just its size.
  EXPECT_EQ(IconOf(*items[0]).sprite->texture->GetPixel32(5, 5).r, 255);

  // Icons are not kept between runs: the scene loaded again fetches them again.
  Start();
  ExpectOrderly(RunList());
  // The count runs over both loads, so 2 means one fetch for each.
  EXPECT_EQ(server.hits("/a.png"), 2);
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(ListTest, TappingAnItemLogsItsNameAndOpensItsStorePage) {
  server.Set(kDoc, Reply::Json(std::string("[") + GameJson("Alpha", "", "https://store.example.org/alpha") +
                               "," + GameJson("Beta", "", "http://store.example.org/beta") + "," +
                               GameJson("Gamma", "", "https://store.example.org/gamma?id=3") + "]"));
  Start();
  ExpectOrderly(RunList());
  const auto items = Items();
  ASSERT_EQ(items.size(), 3u);
  platform::Log::ClearCaptured();
  // Clicked out of order, last and then first, so a button that held the wrong index would log the
  // wrong name or open the wrong page.
  items[2]->GetComponent<platform::Button>()->Click();
  items[0]->GetComponent<platform::Button>()->Click();
  EXPECT_THAT(InfoLines(), ElementsAre("name Gamma", "name Alpha"));
  EXPECT_THAT(platform::OpenedUrls(),
              ElementsAre("https://store.example.org/gamma?id=3", "https://store.example.org/alpha"));
  // No entry at these indices: nothing logged, nothing opened.
  platform::Log::ClearCaptured();
  // With three games the valid indices are 0 to 2, so 3 is the first one past the end. The count
  // of opened addresses stays at the two from the clicks above.
  for (int index : {-1, 3, 1000}) List().ItemClicked(index);
  EXPECT_TRUE(platform::Log::captured().empty());
  EXPECT_EQ(platform::OpenedUrls().size(), 2u);
}

TEST_F(ListTest, StoreAddressesThatAreNotWebPagesAreRefused) {
  // The list mixes schemes that are not web addresses, an http address with no host, one with a
  // space, and an empty one. An entry with a bad address still becomes an item; the refusal
  // happens on the click.
  const char* refused[] = {"javascript:alert(1)",           "file:///etc/passwd",
                           "intent://store#Intent;end",     "http://",
                           "https://store.example.org/a b", ""};
  std::string doc = "[";
  for (const char* url : refused) doc += GameJson("Game", "", url) + ",";
  // Every entry was added with a comma after it, so the last comma is turned into the closing
  // bracket. This relies on there being at least one entry.
  doc.back() = ']';
  server.Set(kDoc, Reply::Json(doc));
  Start();
  ExpectOrderly(RunList());
  ASSERT_EQ(Items().size(), std::size(refused));
  for (size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(refused[i]);
    platform::Log::ClearCaptured();
    Items()[i]->GetComponent<platform::Button>()->Click();
    // The name is logged even though the address is refused, so the click did reach its entry.
    EXPECT_THAT(InfoLines(), ElementsAre("name Game"));
    EXPECT_TRUE(Logged("OpenUrl: refused"));
  }
  EXPECT_TRUE(platform::OpenedUrls().empty());
}

TEST_F(ListTest, AnEmptyListDestroysTheTemplate) {
  server.Set(kDoc, Reply::Json("[]"));
  Start();
  ExpectOrderly(RunList());
  EXPECT_EQ(List().phase(), MoreGame::Phase::Built);
  // Items would include the template if it were still alive, so an empty result shows that it went
  // even with no game to build.
  EXPECT_TRUE(Items().empty());
  EXPECT_THAT(server.requested(), ElementsAre(kDoc));
}

// Any completed response passes the host check; a body that is no array of games gives no
// entries, so the list is built empty.
TEST_F(ListTest, AnswersWithoutAListBuildAnEmptyList) {
  struct Case {
    const char* name;
    Reply reply;
  };
  // One element that is not a record empties the whole list here: the array with "B" in it loses
  // "A" too. The JSON reader's own test shows GetArray giving an empty record for such an element,
  // so do not expect the list to behave the same way.
  const Case cases[] = {
      {"404 with an HTML body", Reply::Html("<html><body>Not Found</body></html>", 404)},
      {"404 with an empty body", Reply::Empty(404)},
      {"200 with HTML", Reply::Html("<!doctype html><p>maintenance</p>", 200)},
      {"an object, not an array", Reply::Json(R"({"allgames":[{"Name":"A"}]})")},
      {"an array of numbers", Reply::Json("[1, 2, 3]")},
      {"an array of records and strings", Reply::Json(R"([{"Name":"A"}, "B"])")},
      {"JSON nested 100 000 deep", Reply::Json(std::string(100'000, '[') + std::string(100'000, ']'))},
      {"broken JSON", Reply::Json(R"([{"Name":"A")")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set(kDoc, c.reply);
    // The server's byte count keeps growing across cases, so each case reports the difference.
    const size_t before = server.sent(kDoc);
    Start();
    FrameRun r = RunList();
    Report(c.name, r, server.sent(kDoc) - before);
    ExpectOrderly(r);
    EXPECT_EQ(List().phase(), MoreGame::Phase::Built);
    EXPECT_TRUE(List().games().empty());
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Find("MoreGameItem"), nullptr);
  }
  // No case may lead to an icon request, so the list's path is the one path allowed here.
  for (const std::string& path : server.requested()) EXPECT_EQ(path, kDoc);
}

// The list's document is kept small before any item is built: a 400 KB name becomes 40
// characters, an over-long address is refused, and of 10 000 entries the first 100 are taken.
TEST_F(ListTest, LongTextsAreCutAndLongListsCapped) {
  // The address is 26 characters of base plus 3,000 more, past the address cap, so it is read as
  // empty rather than shortened.
  std::string longStore = "https://store.example.org/";
  longStore.append(3000, 'a');
  std::string doc = R"([{"Name":")";
  doc.append(testsupport::LongName(400'000)).append(R"(","Description":")");
  doc.append(testsupport::LongName(20'000)).append(R"(","IconUrl":")").append(server.Url("/a.png"));
  doc.append(R"(","StoreUrl":")").append(longStore).append(R"("})");
  // Adds 9,999 entries of 13 bytes, about 130 KB. They have a name and no icon address, so the run
  // makes a single icon request.
  for (int i = 1; i < 10'000; ++i) doc += R"(,{"Name":"g"})";
  server.Set(kDoc, Reply::Json(doc + "]"));
  server.Set("/a.png", Reply::Png(TestPng(20, 20, 0x00ff00)));
  Start();
  FrameRun r = RunList(30);
  Report("400 KB name, 10 000 entries", r, server.sent(kDoc));
  ExpectOrderly(r);
  ASSERT_EQ(List().phase(), MoreGame::Phase::Built);
  const auto& games = List().games();
  ASSERT_EQ(games.size(), 100u);
  EXPECT_EQ(games[0].Name, testsupport::LongNameAsKept());
  // 160 is the description cap, with the ellipsis counted in it.
  EXPECT_EQ(testsupport::Utf8Chars(games[0].Description), 160u);
  EXPECT_EQ(games[0].StoreUrl, "");
  const auto items = Items();
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(TextOf(*items[0], 1), testsupport::LongNameAsKept());
  // Checks that the cut fell between characters and left no partial one at the end.
  EXPECT_TRUE(testsupport::WholeUtf8(TextOf(*items[0], 2)));
  // The refused address was stored as empty, so clicking the item has nothing to open.
  List().ItemClicked(0);
  EXPECT_TRUE(platform::OpenedUrls().empty());
}

TEST_F(ListTest, MissingKeysAndWrongTypesLeaveFieldsEmpty) {
  // The second entry has the wrong type in each of its four fields and is still kept as a record
  // of empty fields, so the list has three games. An element that is not an object at all is a
  // different case and empties the list.
  server.Set(kDoc, Reply::Json(R"([{"Name":"Only a name","Extra":{"x":[1,2]}},
      {"Name":5,"Description":null,"IconUrl":["/a.png"],"StoreUrl":{"u":1}},
      {"name":"lower case","Description":"Described","IconUrl":")" +
                               server.Url("/a.png") + R"("}])"));
  server.Set("/a.png", Reply::Png(TestPng(20, 20, 0x00ff00)));
  Start();
  ExpectOrderly(RunList());
  const auto& games = List().games();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].Name, "Only a name");
  EXPECT_EQ(games[0].IconUrl, "");
  EXPECT_EQ(games[1].Name, "");
  EXPECT_EQ(games[1].Description, "");
  EXPECT_EQ(games[1].IconUrl, "");
  EXPECT_EQ(games[1].StoreUrl, "");
  // The key was "name"; keys match by exact case, while "Description" in the same entry is read
  // normally.
  EXPECT_EQ(games[2].Name, "");
  EXPECT_EQ(games[2].Description, "Described");
  // An entry without an icon address shows the default icon.
  EXPECT_EQ(games[0].Icon, scene.defaultIcon);
  EXPECT_EQ(games[1].Icon, scene.defaultIcon);
  ASSERT_TRUE(games[2].Icon);
  // A width of 20 is that of the served picture, so this icon was downloaded and is not the
  // default one.
  EXPECT_EQ(games[2].Icon->texture->width(), 20);
  ASSERT_EQ(Items().size(), 3u);
  EXPECT_EQ(TextOf(*Items()[0], 1), "Only a name");
}

// Adds a certificate authority to ListTest for the cases that need an HTTPS server.
class ListHostTest : public ListTest {
 protected:
  // Made once for the whole suite, so the keys and certificates are not generated again for each
  // test.
  static void SetUpTestSuite() { pki = new nettest::TestPki(); }
  static void TearDownTestSuite() {
    delete pki;
    // The object's destructor has removed its PEM file by now; the pointer is cleared so that it
    // does not dangle.
    pki = nullptr;
  }
  static inline nettest::TestPki* pki = nullptr;
};

// A transport failure of the host check ends the run there: the template stays as the scene
// made it and no icon is requested.
TEST_F(ListHostTest, AFailedHostCheckLeavesTheSceneAsItWas) {
  // Its certificate is signed by the test CA, and nothing in this test gives the client that CA,
  // so the handshake has to fail.
  PromoServer tls(pki->serverCert(), pki->serverKey());
  tls.Set(kDoc, Reply::Json("[]"));
  std::string closedPort;
  {
    // The server lives until the closing brace. Its address is copied out first, which leaves a
    // port that was just in use and now has no listener.
    PromoServer gone;
    closedPort = Host(gone);
  }
  struct Case {
    const char* name;
    std::string host;
    Reply reply;
  };
  const Case cases[] = {
      {"a closed port", closedPort, Reply::Json("[]")},
      {"HTTPS with an untrusted certificate", Host(tls), Reply::Json("[]")},
      {"a body far past the cap, chunked", Host(server), Reply::Huge(size_t{256} << 20)},
      {"a slow drip", Host(server), Reply::Drip()},
      {"a redirect loop", Host(server), Reply::Loop()},
      {"a redirect to file:///etc/passwd", Host(server), Reply::Redirect("file:///etc/passwd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Done before Start so that the scene loads with this case's host. For the first two cases
    // that is another server, and the reply set on `server` goes unused.
    UseHosts("", c.host);
    server.Set(kDoc, c.reply);
    const size_t before = server.sent(kDoc);
    Start();
    FrameRun r = RunList();
    Report(c.name, r, server.sent(kDoc) - before);
    ExpectOrderly(r);
    ExpectSceneUntouched();
    // Well below RunList's 10 seconds, so a failure that comes late is caught even if the list
    // does reach its failed state.
    EXPECT_LT(r.seconds, 3.0);
  }
  // The limit is a quarter of the 256 MiB on offer. The server may send more than the client
  // keeps, since data sits in socket buffers, so this does not test the exact cap.
  EXPECT_LT(server.sent(kDoc), size_t{64} << 20) << "the chunked body was not stopped";
  // The total is 9. The closed port and the HTTPS case add nothing because they point at other
  // servers.
  EXPECT_EQ(server.hits(kDoc), 1 + 1 + 6 + 1) << "huge, drip, the loop (1 + 5 redirects), to-file";
}

// The scene is loaded twice because the notice must appear once for both loads together, not once
// for each.
TEST_F(ListHostTest, NoHostSetSkipsTheFetchAndSaysSoOnce) {
  UseHosts("", "");
  Start();
  ExpectOrderly(RunList());
  ExpectSceneUntouched();
  Start();
  ExpectOrderly(RunList());
  ExpectSceneUntouched();
  int lines = 0;
  for (auto& line : platform::Log::captured())
    lines += line.find("No promotion host is set") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(server.requested().empty());
}

// Every icon that cannot be shown falls back to the default icon; the good one after them
// still arrives.
TEST_F(ListHostTest, BadIconsShowTheDefaultIcon) {
  PromoServer tls(pki->serverCert(), pki->serverKey());
  tls.Set("/icon.png", Reply::Png(TestPng(16, 16, 0x123456)));
  // The 48-pixel width marks this picture: the last check uses it to tell the good icon from the
  // default one. Half of the same file serves as the truncated PNG.
  const std::string good = TestPng(48, 24, 0xffcc00);
  struct Case {
    const char* name;
    std::string url;
    Reply reply;
  };
  // The good icon must stay last: the checks below expect the default icon for every entry before
  // the final one, and its arrival shows that no earlier failure ended the run.
  const std::vector<Case> cases = {
      {"a PNG claiming 60000 x 60000", "/huge.png", Reply::Png(PngClaiming(60'000, 60'000))},
      {"a truncated PNG", "/truncated.png", Reply::Png(good.substr(0, good.size() / 2))},
      {"404 with an HTML body", "/404.png", Reply::Html("<html>Not Found</html>", 404)},
      {"404 with an empty body", "/404-empty.png", Reply::Empty(404)},
      {"200 with HTML", "/page.png", Reply::Html("<!doctype html><p>hello</p>", 200)},
      {"a body far past the cap, chunked", "/endless.png", Reply::Huge(size_t{256} << 20)},
      {"a slow drip", "/drip.png", Reply::Drip()},
      {"a redirect loop", "/loop.png", Reply::Loop()},
      {"a redirect to file:///etc/passwd", "/to-file.png", Reply::Redirect("file:///etc/passwd")},
      {"a javascript: address", "javascript:alert(1)", {}},
      {"a file: address", "file:///etc/passwd", {}},
      {"HTTPS with an untrusted certificate", tls.Url("/icon.png"), {}},
      {"a good icon", "/good.png", Reply::Png(good)},
  };
  std::string doc = "[";
  for (const Case& c : cases) {
    // A leading slash marks a path on this server, which gets a reply and a full address. The
    // other addresses go into the list as they are, and their empty replies are never used.
    const bool local = c.url.starts_with("/");
    if (local) server.Set(c.url, c.reply);
    doc += GameJson(c.name, local ? server.Url(c.url) : c.url, "https://store.example.org/") + ",";
  }
  doc.back() = ']';
  server.Set(kDoc, Reply::Json(doc));
  Start();
  // The time each icon took, from the frame its download began to the next one's.
  std::vector<Clock::time_point> began(cases.size() + 1);
  int seen = -1;
  FrameRun r = RunUntil([&] {
    // Notes the time when the index changes, not on each frame. A negative index is skipped, since
    // it would point outside the vector.
    if (List().currentIcon() != seen && List().currentIcon() >= 0)
      began[seen = List().currentIcon()] = Clock::now();
    return List().phase() == MoreGame::Phase::Built;
  });
  began.back() = Clock::now();
  ExpectOrderly(r);
  ASSERT_EQ(List().games().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const double s = std::chrono::duration<double>(began[i + 1] - began[i]).count();
    const bool local = cases[i].url.starts_with("/");
    std::printf("[ promo    ] icon: %-38s %zu bytes sent, %.2f s\n", cases[i].name,
                local ? server.sent(cases[i].url) : 0, s);
    EXPECT_LT(s, 3.0);
    // Picks out the last case, the good icon; those before it must show the default.
    if (i + 1 < cases.size())
      EXPECT_EQ(List().games()[i].Icon, scene.defaultIcon);
    else
      EXPECT_EQ(List().games()[i].Icon->texture->width(), 48);
  }
  EXPECT_EQ(Items().size(), cases.size());
  EXPECT_LT(server.sent("/endless.png"), size_t{64} << 20);
  // The first request and five redirects, after which the client gives up.
  EXPECT_EQ(server.hits("/loop.png"), 6);
}

TEST_F(ListTest, DestroyingTheListStopsItsDownload) {
  server.Set(kDoc, Reply::Json(std::string("[") +
                               GameJson("Slow", server.Url("/drip.png"), "https://s.example.org/") + "]"));
  server.Set("/drip.png", Reply::Drip());
  Start();
  // Waits until the first icon's download is the current one, so that the list is destroyed in the
  // middle of a transfer.
  RunUntil([] { return List().currentIcon() == 0; });
  // The condition is never true, so this just steps frames for a tenth of a second while the slow
  // reply keeps the transfer open.
  RunUntil([] { return false; }, 0.1);
  EXPECT_EQ(platform::Http::inFlight(), 1u);
  scenes().Destroy(List().gameObject());
  // The counts are read after two further frames, which give the destruction and the cancelled
  // transfer time to be processed.
  platform::Engine::Step(kFrame);
  platform::Engine::Step(kFrame);
  EXPECT_EQ(platform::Http::inFlight(), 0u);
  // The task that was waiting for the icon must be gone too, not left suspended with nothing to
  // resume it.
  EXPECT_EQ(platform::TaskScheduler::Get().liveCount(), 0u);
}

}  // namespace
}  // namespace promotest
