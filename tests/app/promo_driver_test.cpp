// The promotion list and the more-games panel in the game itself, driven by scripts against
// loopback hosts: the promotion host over HTTP, the configuration host over HTTPS with a CA
// the test makes. Screenshots go to $PROMO_SCREENSHOT_DIR when it is set (for a look; see
// tools/promo_screenshots.sh), else into the test's own folder.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "app/driver_fixture.h"
#include "promo/promo_server.h"
#include "support/long_texts.h"

namespace {

using promotest::PromoServer;
using promotest::Reply;

// One landscape and one portrait window, so that the layouts are exercised both ways. The strings
// double as the --size value and as the expected screenshot size.
const char* const kSizes[] = {"1280x720", "800x1280"};

// Reads the whole file as raw bytes. A file that can't be opened gives an empty string, not an
// error.
std::string AssetBytes(const std::string& relative) {
  std::ifstream f(std::string(COLORING_ASSET_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The games both documents list: our own sticker art as their icons.
struct TestGame {
  const char *name, *description, *icon, *store;
};
// The order matters, since scripts and expected lines use the position: slot 1 is Bug Garden, game
// 3 is Sky Balloons, and 4 is the first index past the end.
const TestGame kGames[] = {
    {"Ocean Friends", "Colour the sea", "stickers/fish.png", "https://store.example.org/ocean-friends"},
    {"Bug Garden", "Tiny friends to paint", "stickers/ladybird.png", "https://store.example.org/bug-garden"},
    {"Sweet Treats", "Cakes and sprinkles", "stickers/cupcake.png", "https://store.example.org/sweet-treats"},
    {"Sky Balloons", "Float up high", "stickers/balloon.png", "https://store.example.org/sky-balloons"},
};

// Builds the JSON array by hand, with the icon addresses pointing at the given server. Nothing is
// escaped, so the names and descriptions must hold no quotes or backslashes. A storeOverride
// replaces the store address of every entry.
std::string Entries(const PromoServer& icons, const char* storeOverride = nullptr) {
  std::string out = "[";
  // The string starts as "[", so its length is above 1 from the second entry on, and that is when
  // a comma is added.
  for (const TestGame& g : kGames)
    out += std::string(out.size() > 1 ? "," : "") + R"({"Name":")" + g.name + R"(","Description":")" +
           g.description + R"(","IconUrl":")" + icons.Url(std::string("/") + g.icon) + R"(","StoreUrl":")" +
           (storeOverride ? storeOverride : g.store) + R"("})";
  return out + "]";
}

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  unsigned char h[24] = {};
  // A PNG has 8 signature bytes, then the header chunk's length and type, which puts the width at
  // byte 16 and the height at byte 20. 24 bytes are therefore enough; a shorter file gives 0 x 0.
  if (!f.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P') return {0, 0};
  // The numbers are stored with the high byte first: 00 00 05 00 is 5 << 8, or 1280.
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

// Adds two local hosts to the game fixture: promo over plain HTTP, which also serves the icons,
// and config over HTTPS. Scripts learn of them through the options that Hosts builds.
class PromoDriverTest : public GameRunTest {
 protected:
  // The certificates are made once and shared by the tests of the suite; TearDownTestSuite deletes
  // them after the last one.
  static void SetUpTestSuite() { pki = new nettest::TestPki(); }
  static void TearDownTestSuite() {
    delete pki;
    pki = nullptr;
  }

  void SetUp() override {
    GameRunTest::SetUp();
    // Writing to a connection the game has already closed would otherwise raise SIGPIPE and end
    // the whole test process.
    std::signal(SIGPIPE, SIG_IGN);
    // The game inherits the environment: no proxy may route its requests off this machine.
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(v);
    // Created here and not as a plain member because it needs the suite's certificate and key.
    config = std::make_unique<PromoServer>(pki->serverCert(), pki->serverKey());
    // Each icon is served under its asset path, the same path Entries writes into IconUrl.
    for (const TestGame& g : kGames) promo.Set(std::string("/") + g.icon, Reply::Png(AssetBytes(g.icon)));
  }
  void TearDown() override {
    // The HTTPS host goes before the base fixture cleans up, and so before the suite deletes the
    // certificates.
    config.reset();
    GameRunTest::TearDown();
  }

  // The CA file is what lets the game accept the test's own certificate; a run that leaves the
  // option out must fail to fetch the configuration.
  std::string Hosts() const {
    return "--promo-host " + promo.Url("") + " --config-host " + config->Url("") + " --ca-file " +
           pki->caPemFile();
  }
  // A variable that is set but empty counts as unset, so the picture then goes into the test's
  // folder.
  std::filesystem::path Shot(const std::string& name) const {
    const char* keep = std::getenv("PROMO_SCREENSHOT_DIR");
    return (keep && *keep ? std::filesystem::path(keep) : dir) / (name + ".png");
  }
  // Compares the size as text: a 1280 by 720 file gives "1280x720". A missing or unreadable file
  // shows up as "0x0".
  static void ExpectShot(const std::filesystem::path& file, const std::string& size) {
    const auto [w, h] = PngSize(file);
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size) << file;
  }

  static inline nettest::TestPki* pki = nullptr;
  PromoServer promo;
  std::unique_ptr<PromoServer> config;
};

TEST_F(PromoDriverTest, TheMoreGamesPanelFillsFromTheConfigurationHost) {
  // This host wraps the array in an object under allgames, while the promotion host sends the bare
  // array.
  config->Set("/moregames/moregame.json", Reply::Json(R"({"allgames":)" + Entries(promo) + "}"));
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    const auto shot = Shot(std::string("home-more-games-") + size),
               gate = Shot(std::string("home-parental-gate-") + size);
    // The tap on slot 1 must wait for the gate, whereas call reaches installGame directly and
    // opens its page without one. Index 4 lies past the four games and opens nothing, though the
    // script goes on.
    const RunResult r =
        Run("scene HomeScene\n"
            "wait MoreGames.phase done 600\n"
            "get MoreGames.game.allgames\n"
            "get MoreGames.txt.0\n"
            "get MoreGames.txt.3\n"
            "get MoreGames.img.2\n"
            "click MoreGamesButton\n"
            "frames 60\n"
            "screenshot " +
                shot.string() +
                "\n"
                "click MoreGamesSlot1\n"
                "opened-urls\n"  // nothing yet: the grown-up's gate stands in between
                "frames 60\n"
                "screenshot " +
                gate.string() +
                "\n"
                "gate pass\n"
                "call MoreGames.installGame 3\n"
                "call MoreGames.installGame 4\n"
                "opened-urls\n",
            Hosts() + " --size " + size);
    ASSERT_EQ(r.status, 0) << r.err;
    // The first opened-urls adds no line because nothing has been opened yet. The last one lists
    // Bug Garden, from the gated tap, and then Sky Balloons, from the direct call.
    EXPECT_EQ(
        Lines(r.out),
        (std::vector<std::string>{
            "MoreGames.game.allgames 4", "MoreGames.txt.0 Ocean Friends", "MoreGames.txt.3 Sky Balloons",
            "MoreGames.img.2 " + promo.Url("/stickers/cupcake.png") + " 256x256",
            "https://store.example.org/bug-garden", "https://store.example.org/sky-balloons"}));
    size_t typeLines = 0;
    // The search resumes one character past each hit, so a match is counted once; one such log
    // line is expected for each of the four games.
    for (size_t at = 0; (at = r.err.find("[info] MoreGames+Game\n", at)) != std::string::npos; ++at)
      ++typeLines;
    EXPECT_EQ(typeLines, 4u);
    ExpectShot(shot, size);
    ExpectShot(gate, size);
  }
}

// Every tap that leaves the game goes through the grown-up's gate: nothing opens until it is
// passed, and closing it (its close button, Escape, `gate cancel`) opens nothing.
TEST_F(PromoDriverTest, ACardOpensItsStorePageOnlyPastTheGate) {
  config->Set("/moregames/moregame.json", Reply::Json(R"({"allgames":)" + Entries(promo) + "}"));
  struct Case {
    const char* what;
    const char* after;  // the lines after a tap on the second card
    std::vector<std::string> expected;
  };
  // The three ways out expect no address at all. The passed case also reads the gate's state
  // first, to show that the tap really opened it.
  const Case cases[] = {
      {"passed",
       "get ParentalGate.showing\ngate pass\n",
       {"ParentalGate.showing 1", "https://store.example.org/bug-garden"}},
      {"gate cancel", "gate cancel\n", {}},
      {"its close button", "click GateCloseButton\n", {}},
      {"Escape", "key escape\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The opened-urls straight after the tap would put an extra line into the output if the store
    // page opened before the gate was answered.
    const RunResult r = Run(std::string("scene HomeScene\nwait MoreGames.phase done 600\n"
                                        "click MoreGamesButton\nframes 30\n"
                                        "click MoreGamesSlot1\nopened-urls\n") +
                                c.after + "opened-urls\nget ParentalGate.showing\n",
                            Hosts());
    ASSERT_EQ(r.status, 0) << r.err;
    // Whichever way the gate was left, the final query must find it closed, so that line is added
    // to each case.
    std::vector<std::string> expected = c.expected;
    expected.push_back("ParentalGate.showing 0");
    EXPECT_EQ(Lines(r.out), expected);
  }
  // `gate` with no gate showing is a script error.
  const RunResult r = Run("scene HomeScene\nframes 2\ngate pass\n", Hosts());
  // The script has to stop with status 2 here. This also means that a gate pass elsewhere in these
  // scripts proves that a gate was showing.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script.txt:4: no parental gate is showing"), std::string::npos)
      << r.err;  // after data-dir
}

TEST_F(PromoDriverTest, TheListAtTheEndOfTheSheetGridFillsFromThePromotionHost) {
  promo.Set("/Vandok/Coloring/Quab.js", Reply::Json(Entries(promo)));
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    const auto shot = Shot(std::string("level-more-games-") + size);
    // Waiting for the built phase comes before the queries, since the list arrives over the
    // network. The grid is then scrolled to its far end, where the promotion items sit, before the
    // screenshot and the tap.
    const RunResult r =
        Run("scene LevelScene\n"
            "wait MoreGame.phase built 600\n"
            "get MoreGame.allGames\n"
            "get MoreGame.allGames.1.Icon\n"
            "get MoreGame.allGames.3.StoreUrl\n"
            "set ScrollRect.horizontalNormalizedPosition 1\n"
            "frames 5\n"
            "screenshot " +
                shot.string() +
                "\n"
                "ui MoreGameItem3\n"
                "click MoreGameItem2\n"
                "opened-urls\n"  // nothing yet: the grown-up's gate stands in between
                "gate pass\n"
                "call MoreGame.ItemClicked 0\n"
                "call MoreGame.ItemClicked 7\n"
                "opened-urls\n",
            Hosts() + " --size " + size);
    ASSERT_EQ(r.status, 0) << r.err;
    // Item 2 opens Sweet Treats once the gate is passed, and the direct call opens Ocean Friends
    // with no gate. Index 7 is beyond the four games and adds no address.
    EXPECT_EQ(Lines(r.out),
              (std::vector<std::string>{
                  "MoreGame.allGames 4", "MoreGame.allGames.1.Icon downloaded 256x256",
                  "MoreGame.allGames.3.StoreUrl https://store.example.org/sky-balloons",
                  "MoreGameItem3 active=1 interactable=1 tint=255,255,255,255 image=none",
                  "https://store.example.org/sweet-treats", "https://store.example.org/ocean-friends"}));
    // The log must name both items that were chosen, the tapped one and the called one.
    EXPECT_NE(r.err.find("[info] name Sweet Treats\n"), std::string::npos);
    EXPECT_NE(r.err.find("[info] name Ocean Friends\n"), std::string::npos);
    ExpectShot(shot, size);
  }
}

// With no host set both keep their stand-in games, and their buttons open nothing.
TEST_F(PromoDriverTest, WithoutHostsBothShowTheirStandIns) {
  for (const char* size : kSizes) {
    SCOPED_TRACE(size);
    const auto home = Shot(std::string("home-no-host-") + size),
               level = Shot(std::string("level-no-host-") + size);
    // With no host options five frames are enough, with no wait on the network: both phases
    // already read failed.
    const RunResult r =
        Run("scene HomeScene\n"
            "frames 5\n"
            "get MoreGames.phase\n"
            "get MoreGames.txt.0\n"
            "get MoreGames.img.0\n"
            "click MoreGamesButton\n"
            "frames 60\n"
            "screenshot " +
                home.string() +
                "\n"
                "ui MoreGamesSlot0\n"
                "ui MoreGamesComingSoon\n"
                "scene LevelScene\n"
                "frames 5\n"
                "get MoreGame.phase\n"
                "ui MoreGameItem\n"
                "set ScrollRect.horizontalNormalizedPosition 1\n"
                "frames 5\n"
                "screenshot " +
                level.string() +
                "\n"
                "click MoreGameItem\n"
                "opened-urls\n",
            std::string("--size ") + size);
    ASSERT_EQ(r.status, 0) << r.err;
    // The panel hides its first slot and shows the "Coming soon" card instead, while the list
    // keeps a single item without a number. The click on that item opens nothing, so opened-urls
    // adds no line at the end.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "MoreGames.phase failed", "MoreGames.txt.0 Coming soon",
                                "MoreGames.img.0 promo_icon.png 128x128",
                                "MoreGamesSlot0 active=0 interactable=1 tint=235,227,255,255 image=none",
                                "MoreGamesComingSoon active=1 interactable=1 tint=235,227,255,255 image=none",
                                "MoreGame.phase failed",
                                "MoreGameItem active=1 interactable=1 tint=255,255,255,255 image=none"}));
    // Each missing host is reported by its own message, so a player's empty panel can be traced to
    // the right option.
    EXPECT_NE(r.err.find("No configuration host is set"), std::string::npos);
    EXPECT_NE(r.err.find("No promotion host is set"), std::string::npos);
    ExpectShot(home, size);
    ExpectShot(level, size);
  }
}

// A 400 KB name in both documents once froze the game for minutes while the text was laid
// out; it reaches the panel's slot, the list's item and the house ads as 40 characters.
TEST_F(PromoDriverTest, AHugeNameIsShownCutWithoutStallingTheGame) {
  std::string games = Entries(promo);
  // The long text goes in front of the first "Ocean Friends", which is the name of entry 0. The
  // store address is in lower case and does not match, so the rest of the entry stays intact.
  games.insert(games.find("Ocean Friends"), testsupport::LongName(400'000));
  config->Set("/moregames/moregame.json", Reply::Json(R"({"allgames":)" + games + "}"));
  promo.Set("/Vandok/Coloring/Quab.js", Reply::Json(games));
  const std::string kept = testsupport::LongNameAsKept();
  // The clock covers the whole run, so a stall in either scene counts towards the limit.
  const auto start = std::chrono::steady_clock::now();
  const RunResult r =
      Run("scene HomeScene\n"
          "wait MoreGames.phase done 600\n"
          "get MoreGames.txt.0\n"
          "click MoreGamesButton\n"
          "frames 30\n"
          "scene LevelScene\n"
          "wait MoreGame.phase built 600\n"
          "get MoreGame.allGames.0.Name\n"
          "set ScrollRect.horizontalNormalizedPosition 1\n"
          "frames 5\n"
          "call MoreGame.ItemClicked 0\n",
          Hosts());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  // Both documents carried the same long name, and both places must show the same shortened form;
  // the log line checked next must hold it too.
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"MoreGames.txt.0 " + kept, "MoreGame.allGames.0.Name " + kept}));
  EXPECT_NE(r.err.find("[info] name " + kept + "\n"), std::string::npos);
  EXPECT_LT(seconds, 60.0);  // a hang guard: the run takes about a second
}

TEST_F(PromoDriverTest, FailuresAndRefusedAddressesThroughTheGame) {
  // An error page from the configuration host, and an answer from the promotion host that
  // holds no list: the panel keeps its stand-ins, the list is built empty and says so.
  config->Set("/moregames/moregame.json", Reply::Html("<html><body>Not Found</body></html>", 404));
  // The body is sent with status 404, and it is HTML where a JSON list is expected.
  promo.Set("/Vandok/Coloring/Quab.js", Reply::Html("<html><body>Not Found</body></html>", 404));
  const auto empty = Shot("level-empty-list-1280x720");
  // The two sides end differently: the panel's phase becomes unreadable, while the list still
  // reaches built, with no games in it.
  RunResult r =
      Run("scene HomeScene\n"
          "wait MoreGames.phase unreadable 600\n"
          "get MoreGames.textjson\n"
          "get MoreGames.game.allgames\n"
          "get MoreGames.txt.1\n"
          "scene LevelScene\n"
          "wait MoreGame.phase built 600\n"
          "get MoreGame.allGames\n"
          "ui MoreGamesEmptyHint\n"
          "set ScrollRect.horizontalNormalizedPosition 1\n"
          "frames 5\n"
          "screenshot " +
              empty.string() + "\n",
          Hosts());
  ASSERT_EQ(r.status, 0) << r.err;
  // The page's text, tags included, is 6 + 6 + 9 + 7 + 7 = 35 characters, so textjson holds the
  // error page even though no game could be read from it.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "MoreGames.textjson 35 bytes", "MoreGames.game.allgames 0",
                              "MoreGames.txt.1 Coming soon", "MoreGame.allGames 0",
                              "MoreGamesEmptyHint active=1 interactable=1 tint=97,102,128,255 image=none"}));
  ExpectShot(empty, "1280x720");

  // The configuration host's certificate is not trusted without the CA file; the list's
  // store addresses are no web pages.
  config->Set("/moregames/moregame.json", Reply::Json(R"({"allgames":)" + Entries(promo) + "}"));
  // Every entry now has a script address as its store page, while names and icons stay valid, so
  // the list itself still builds.
  promo.Set("/Vandok/Coloring/Quab.js", Reply::Json(Entries(promo, "javascript:alert(1)")));
  // The options leave out the CA file, so the panel's fetch fails and installGame 0 has no game to
  // open. The list comes over plain HTTP and is not affected.
  r =
      Run("scene HomeScene\n"
          "wait MoreGames.phase failed 600\n"
          "get MoreGames.game.allgames\n"
          "call MoreGames.installGame 0\n"
          "scene LevelScene\n"
          "wait MoreGame.phase built 600\n"
          "set ScrollRect.horizontalNormalizedPosition 1\n"
          "frames 2\n"
          "click MoreGameItem0\n"
          "gate pass\n"
          "opened-urls\n",
          "--promo-host " + promo.Url("") + " --config-host " + config->Url(""));
  ASSERT_EQ(r.status, 0) << r.err;
  // The missing address line is the point: opened-urls printed nothing after the gate was passed.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"MoreGames.game.allgames 0"}));
  EXPECT_NE(r.err.find("[info] name Ocean Friends\n"), std::string::npos);
  // The refusal happens when the address is opened, after the gate. The log shows that the tap got
  // that far and was stopped by the address check.
  EXPECT_NE(r.err.find("OpenUrl: refused 'javascript:alert(1)'"), std::string::npos);
}

}  // namespace
