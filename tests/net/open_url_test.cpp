// Opening addresses that come from servers: only web addresses, recorded without a window.
#include "platform/net/open_url.h"

#include <gmock/gmock.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/net_settings.h"

namespace nettest {
namespace {

// An accepted address has an http or https scheme in any letter case, "://", a host, and nothing
// outside printable ASCII, spaces included.
TEST(OpenUrl, OnlyWebAddressesAreOpened) {
  platform::Log::SetQuiet(true);
  platform::Log::ClearCaptured();
  platform::Engine::InitWithoutDevice();  // no window: addresses are recorded, never opened
  platform::ClearOpenedUrls();
  struct Case {
    std::string url;
    bool accepted;
  };
  // The length 21 is the 20 characters of the address and the NUL after them; without it the
  // string would end before the NUL and be accepted.
  const Case cases[] = {
      {"https://store.example.org/app?id=1", true},
      {"HTTP://Example.org/", true},
      {"hTTpS://example.org", true},
      {"javascript:alert(1)", false},
      {"JavaScript://example.org/%0aalert(1)", false},
      {"file:///etc/passwd", false},
      {"FILE://localhost/etc/passwd", false},
      {"market://details?id=x", false},
      {"data:text/html,<script>", false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"http:example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"https://example.org/\t", false},
      {std::string("https://example.org/\0x", 21), false},
      {"https://example.org/\x7f", false},
      {"https://ex\xc3\xa4mple.org/", false},
      {"-https://example.org", false},
  };
  std::vector<std::string> expected;
  int refused = 0;
  for (const Case& c : cases) {
    refused += !c.accepted;
    SCOPED_TRACE(c.url);
    EXPECT_EQ(platform::OpenUrl(c.url), c.accepted);
    if (c.accepted) expected.push_back(c.url);
  }
  EXPECT_EQ(platform::OpenedUrls(), expected);
  int refusals = 0;
  for (auto& line : platform::Log::captured()) refusals += line.find("OpenUrl: refused") != std::string::npos;
  // Each refusal must log exactly one line, the empty address included.
  EXPECT_EQ(refusals, refused);
  platform::ClearOpenedUrls();
  platform::Engine::Shutdown();
}

TEST(NetSettings, HostAddressesAndTheOneTimeNoticeWithoutAHost) {
  platform::Log::SetQuiet(true);
  platform::Log::ClearCaptured();
  // The host ends in a slash and the path begins with one; the joined address must have a single
  // slash.
  platform::ApplyNetSettings({"https://config.example.org/", "", ""});
  EXPECT_EQ(platform::ConfigHostUrl("/moregames/moregame.json"),
            "https://config.example.org/moregames/moregame.json");
  // Asked twice, so that the count of 1 below shows the notice is not repeated.
  EXPECT_EQ(platform::PromoHostUrl("/a.js"), std::nullopt);
  EXPECT_EQ(platform::PromoHostUrl("/a.js"), std::nullopt);
  int notices = 0;
  for (auto& line : platform::Log::captured())
    notices += line.find("No promotion host is set") != std::string::npos;
  EXPECT_EQ(notices, 1);
  // The settings outlive this test, so the defaults are put back for whichever runs next.
  platform::ApplyNetSettings(platform::NetSettings::BuildDefaults());
}

}  // namespace
}  // namespace nettest
