// The network and path options of the command line and the script driver's opened-urls command.
#include <gtest/gtest.h>

#include <sstream>

#include "app/script_driver.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/net/open_url.h"

namespace {

// These tests call the command line parser and the script runner directly, without starting the
// game binary. ParseCommandLine fills a RunOptions and writes its complaints to the stream it is
// given, so both the fields and the wording can be checked. The last test works on the
// process-wide list of opened addresses and clears it before and after use.
TEST(NetOptions, HostsAndCaFileAreParsed) {
  app::RunOptions o;
  std::ostringstream err;
  ASSERT_TRUE(app::ParseCommandLine({"--config-host", "https://config.example.org", "--promo-host",
                                     "http://promo.example.org:8080", "--ca-file", "/tmp/ca.pem"},
                                    o, err))
      << err.str();
  EXPECT_EQ(o.net.configHost, "https://config.example.org");
  EXPECT_EQ(o.net.promoHost, "http://promo.example.org:8080");
  EXPECT_EQ(o.net.caFile, "/tmp/ca.pem");
  // One address has another scheme, one has no scheme at all and one is script; each must be
  // refused with a message naming the option.
  for (const char* bad : {"file:///etc", "config.example.org", "javascript:x"}) {
    app::RunOptions r;
    std::ostringstream e;
    EXPECT_FALSE(app::ParseCommandLine({"--config-host", bad}, r, e)) << bad;
    EXPECT_NE(e.str().find("--config-host takes an http or https address"), std::string::npos);
  }
  std::ostringstream e;
  EXPECT_FALSE(app::ParseCommandLine({"--ca-file"}, o, e));
  EXPECT_NE(e.str().find("--ca-file needs a value"), std::string::npos);
}

// The options that keep their value as it is, each in its own field, spaces and all.
TEST(NetOptions, PathOptionsKeepTheirValueInTheirOwnField) {
  // The member pointer lets one loop check a different field for each flag.
  const struct {
    const char* flag;
    std::string app::RunOptions::*field;
  } cases[] = {{"--script", &app::RunOptions::script},
               {"--data-dir", &app::RunOptions::dataDir},
               {"--cache-dir", &app::RunOptions::cacheDir}};
  for (const auto& c : cases) {
    app::RunOptions o;
    std::ostringstream err;
    ASSERT_TRUE(app::ParseCommandLine({c.flag, "/tmp/a folder/x"}, o, err)) << c.flag << ": " << err.str();
    EXPECT_EQ(o.*c.field, "/tmp/a folder/x") << c.flag;
    // Each empty() counts as 1, so with four fields and one of them set the sum is 3. A value that
    // also landed in a second field would give 2.
    EXPECT_EQ(o.script.empty() + o.dataDir.empty() + o.cacheDir.empty() + o.net.caFile.empty(), 3) << c.flag;
    std::ostringstream e;
    // The flag now stands last with nothing after it, and the message must match in full.
    EXPECT_FALSE(app::ParseCommandLine({c.flag}, o, e)) << c.flag;
    EXPECT_EQ(e.str(), std::string(c.flag) + " needs a value\n");
  }
}

TEST(NetOptions, OpenedUrlsListsWhatWasOpened) {
  platform::Log::SetQuiet(true);
  platform::Engine::InitWithoutDevice();
  // Addresses opened earlier in the process would otherwise show up in the expected output.
  platform::ClearOpenedUrls();
  platform::OpenUrl("https://store.example.org/a");
  platform::OpenUrl("javascript:alert(1)");  // refused: not listed
  platform::OpenUrl("http://store.example.org/b");
  std::ostringstream out, err;
  EXPECT_EQ(app::RunScriptText("opened-urls\n", "t", out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "https://store.example.org/a\nhttp://store.example.org/b\n");
  std::ostringstream out2;
  // The extra word makes the command fail with status 2. It writes to a stream of its own, leaving
  // the checked output alone.
  EXPECT_EQ(app::RunScriptText("opened-urls extra\n", "t", out2, err), 2);
  platform::ClearOpenedUrls();
  platform::Engine::Shutdown();
}

}  // namespace
