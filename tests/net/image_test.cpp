// Icons: decoded from downloaded bytes, refused by their declared size before any pixel is
// decoded, and broken or missing ones reported as download errors.
#include <gmock/gmock.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "net_fixture.h"
#include "platform/net/image_download.h"
#include "platform/texture.h"
#include "support/hang_guard.h"

namespace nettest {
namespace {

using platform::BodyKind;
using platform::DecodeDownloadedImage;
using platform::Http;
using ::testing::HasSubstr;

// A real PNG from the game's own writer: `w` x `h`, red rising along x, the bottom row blue.
std::string Png(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 255 / std::max(w - 1, 1));
      p[1] = 0;
      p[2] = y == 0 ? 255 : 0;
    }
  auto path = std::filesystem::temp_directory_path() / ("net-test-" + std::to_string(::getpid()) + ".png");
  EXPECT_TRUE(platform::WritePng(path.string(), px.data(), w, h, true));
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), {});
  std::filesystem::remove(path);
  return bytes;
}

void PutBigEndian32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

// A small PNG whose header claims `w` x `h` (60 000 x 60 000: 14.4 GB of pixels) in front of
// real data, with the header's CRC made to match, as a lying file would.
std::string PngClaiming(uint32_t w, uint32_t h) {
  std::string png = Png(16, 16);
  PutBigEndian32(png, 16, w);
  PutBigEndian32(png, 20, h);
  PutBigEndian32(png, 29,
                 static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}

// Signature, IHDR and one complete tEXt chunk, then the end of the file: 56 bytes that made
// SDL_image's reader loop for ever.
std::string PngCutAfterText() {
  std::string png = Png(16, 16).substr(0, 33);
  const std::string text("tEXtTitle\0hello", 15);
  png += std::string{0, 0, 0, 11} + text;
  std::string crc(4, '\0');
  PutBigEndian32(crc, 0, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), 15)));
  return png + crc;
}

// A JPEG start whose frame header says 60 000 x 60 000.
std::string JpegClaiming(uint16_t w, uint16_t h) {
  std::string j = {char(0xFF), char(0xD8), char(0xFF), char(0xE0), 0, 16, 'J', 'F', 'I', 'F',
                   0,          1,          1,          0,          0, 1,  0,   1,   0,   0};
  j += {char(0xFF), char(0xC0), 0, 17, 8, char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF), 3};
  j += std::string(9, '\1') + std::string(1000, '\0');
  return j;
}

class Icons : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    const std::string good = Png(40, 30);
    bodies = {
        {"/good.png", good},
        {"/huge.png", PngClaiming(60'000, 60'000)},
        {"/long.png", PngClaiming(2048, 1024)},
        {"/thin.png", PngClaiming(5000, 1)},
        {"/cut-after-text.png", PngCutAfterText()},
        {"/banner.png", Png(1100, 8)},
        {"/largest.png", Png(1024, 1024)},
        {"/huge.jpg", JpegClaiming(60'000, 60'000)},
        {"/truncated.png", good.substr(0, good.size() / 2)},
        {"/garbage.png", std::string(5000, 'G')},
    };
    for (auto& [path, body] : bodies)
      server.routes().Get(path, [body = body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "image/png");
      });
    server.routes().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>Not Found</html>", "text/html");
    });
    server.Start();
  }

  LoopbackServer server;
  std::map<std::string, std::string> bodies;
};

TEST_F(Icons, AGoodIconDecodesBottomRowFirst) {
  Outcome r = Await(Http::Get(server.Url("/good.png"), BodyKind::Image), true);
  ExpectOrderly(r);
  std::string error = "untouched";
  platform::TexturePtr tex = DecodeDownloadedImage(*r.request, &error);
  ASSERT_TRUE(tex) << error;
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(tex->width(), 40);
  EXPECT_EQ(tex->height(), 30);
  EXPECT_EQ(tex->GetPixel32(0, 0).b, 255);  // the image's bottom row
  EXPECT_EQ(tex->GetPixel32(39, 0).r, 255);
  EXPECT_EQ(tex->GetPixel32(0, 29).b, 0);
}

TEST_F(Icons, AnIconKeepsItsFullSizeAndShape) {
  // The cap is on the pixel count: a long banner is as cheap to decode as a small square.
  struct Case {
    const char* path;
    int width, height;
  };
  for (const Case& c : {Case{"/banner.png", 1100, 8}, Case{"/largest.png", 1024, 1024}}) {
    SCOPED_TRACE(c.path);
    Outcome r = Await(Http::Get(server.Url(c.path), BodyKind::Image), true);
    ExpectOrderly(r);
    std::string error;
    platform::TexturePtr tex = DecodeDownloadedImage(*r.request, &error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->width(), c.width);
    EXPECT_EQ(tex->height(), c.height);
  }
}

TEST_F(Icons, BadIconsAreDownloadErrors) {
  struct Case {
    const char* path;
    const char* error;   // handed to the caller
    const char* logged;  // the decoder's own line, when it got that far
  };
  const char* const kNotAnIcon = "not a PNG or JPEG image of at most 1048576 pixels and 4096 on a side";
  const Case cases[] = {
      {"/huge.png", kNotAnIcon, "refused"},
      {"/long.png", kNotAnIcon, "declares 2048 x 1024"},  // over the pixel count
      {"/thin.png", kNotAnIcon, "declares 5000 x 1"},     // over the longest side
      {"/huge.jpg", kNotAnIcon, "declares 60000 x 60000"},
      {"/truncated.png", kNotAnIcon, "cannot decode"},
      {"/cut-after-text.png", kNotAnIcon, "cannot decode"},
      {"/garbage.png", kNotAnIcon, "not a PNG or JPEG image"},
      {"/missing.png", "HTTP status 404", "HTTP status 404"},
  };
  testsupport::HangGuard guard(std::chrono::seconds(60),
                               "decoding bad icons");  // the cut PNG looped for ever
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::Log::ClearCaptured();
    Outcome r = Await(Http::Get(server.Url(c.path), BodyKind::Image), true);
    ExpectOrderly(r);
    std::string error;
    const auto t0 = Clock::now();
    EXPECT_FALSE(DecodeDownloadedImage(*r.request, &error));
    const double decodeMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("[ net      ] icon %-16s %zu bytes, refused in %.2f ms: %s\n", c.path,
                r.request->body().size(), decodeMs, error.c_str());
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(Logged(c.logged));
    if (std::string(c.path) == "/huge.png") {
      EXPECT_TRUE(Logged("declares 60000 x 60000"));
    }
  }
}

TEST_F(Icons, ATransportFailureIsADownloadError) {
  platform::HttpLimits small = Http::limits();
  small.imageBytes = 64;  // below the good icon's size
  Http::SetLimits(small);
  Outcome r = Await(Http::Get(server.Url("/good.png"), BodyKind::Image), true);
  ExpectOrderly(r);
  std::string error;
  EXPECT_FALSE(DecodeDownloadedImage(*r.request, &error));
  EXPECT_THAT(error, HasSubstr("over the 64-byte cap"));
}

}  // namespace
}  // namespace nettest
