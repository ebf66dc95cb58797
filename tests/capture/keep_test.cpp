// Keeping the artwork: the file holds the painting under its line art at the picture's own
// size, goes to the pictures folder, and never replaces a file.
#include <cstdlib>

#include "capture_fixture.h"
#include "platform/pictures_folder.h"
#include "platform/render.h"
#include "shell/keep_artwork.h"

namespace capturetest {
namespace {

using platform::TexturePtr;

constexpr int kPw = 40, kPh = 30;  // the picture: not the screen's size, nor its shape

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  // An empty value removes the variable instead of setting it to an empty string, which lets a
  // test case ask for "not set".
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before the change, because the pointer from getenv may no longer be
    // valid after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* name_;
  // Empty means the variable was not set, which differs from one set to an empty string; the
  // destructor needs this to choose between setenv and unsetenv.
  std::optional<std::string> old_;
};

class KeepTest : public CaptureTest {
 protected:
  // The base class goes first because it makes `dir`, from which the pictures path is built, and
  // starts the engine. Pointing the variable into `dir` keeps the tests out of the user's real
  // pictures folder.
  void SetUp() override {
    CaptureTest::SetUp();
    pictures = std::make_unique<ScopedEnv>("XDG_PICTURES_DIR", (dir / "Pictures").string());
    platform::SceneManager::Get().Register("Keep", [this](platform::Scene& s) { BuildKeep(s); });
  }
  void TearDown() override {
    pictures.reset();
    CaptureTest::TearDown();
  }

  // A painting of stripes under line art that is opaque on the left third, clear in the
  // middle and half transparent on the right.
  void BuildKeep(platform::Scene& scene) {
    scene.CreateObject("Main Camera").AddComponent<platform::Camera>();
    painting = std::make_shared<platform::Texture>(kPw, kPh);
    lineArt = std::make_shared<platform::Texture>(kPw, kPh);
    for (int y = 0; y < kPh; ++y)
      for (int x = 0; x < kPw; ++x) {
        // Red grows with x and green with y, up to 39 * 6 = 234 and 29 * 8 = 232, so both fit a
        // byte and no two pixels are alike. A flipped or shifted file therefore shows up.
        painting->SetPixel32(x, y, {static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), 200, 255});
        // With a width of 40 the bounds are 13 and 26: columns 0 to 12 are opaque, 13 to 25 clear
        // and 26 to 39 half transparent.
        const uint8_t a = x < kPw / 3 ? 255 : x < 2 * kPw / 3 ? 0 : 128;
        lineArt->SetPixel32(x, y, {20, 30, 40, a});
      }
    for (const TexturePtr& t : {painting, lineArt}) {
      // Point filtering takes one texel without mixing in its neighbours, which the exact
      // comparison of pixels depends on.
      t->filterMode = platform::FilterMode::Point;
      t->Apply();
    }
    auto& board = scene.CreateObject("PaintingBoard");
    auto& renderer = board.AddComponent<platform::Renderer>();
    renderer.material = std::make_shared<platform::Material>(platform::Shader::Masked, "Board");
    renderer.material->SetTexture("_MainTex", painting);
    renderer.material->SetTexture("_MaskTex", lineArt);
    keeper = &board.AddComponent<KeepArtwork>();
    keeper->board = &renderer;
    keeper->pictureName = "house";
    keeper->kept = [this](bool ok) { kept.push_back(ok); };
  }
  void OpenKeep() {
    platform::SceneManager::Get().LoadScene("Keep");
    ASSERT_TRUE(platform::SceneManager::Get().ApplyPending());
    Frames(1);
  }
  // The writer runs on its own, so the helper waits for it first and then steps a frame, in which
  // the component takes up the result and calls `kept`.
  void Keep() {
    keeper->Keep();
    platform::PngWriteQueue::Shared().WaitIdle();
    Frames(1);
  }
  std::vector<std::filesystem::path> KeptFiles() const {
    std::vector<std::filesystem::path> files;
    // With the error code a folder that does not exist yet gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "Pictures" / "Coloring Book", ec))
      files.push_back(e.path());
    // Directory order is unspecified, so sorting makes the indices repeatable. Note that "-" sorts
    // before ".", which puts "name-2.png" ahead of "name.png".
    std::sort(files.begin(), files.end());
    return files;
  }

  // Held by pointer so that it can be created once `dir` is known and dropped before the base
  // class tears down.
  std::unique_ptr<ScopedEnv> pictures;
  TexturePtr painting, lineArt;
  KeepArtwork* keeper = nullptr;
  std::vector<bool> kept;
};

TEST_F(KeepTest, TheFileIsThePaintingUnderItsLineArtAtThePicturesOwnSize) {
  OpenKeep();
  EXPECT_EQ(KeepArtwork::LastKept(), "") << "nothing kept yet in this run";
  Keep();
  ASSERT_EQ(kept, std::vector<bool>{true});
  const auto files = KeptFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(KeepArtwork::LastKept(), files[0].string());
  EXPECT_TRUE(files[0].filename().string().starts_with("house 20")) << files[0];
  EXPECT_EQ(files[0].extension(), ".png");

  TexturePtr file = platform::LoadTextureFile(files[0].string());
  ASSERT_TRUE(file);
  ASSERT_EQ(file->width(), kPw) << "the picture's size, not the screen's";
  ASSERT_EQ(file->height(), kPh);
  // The board's blend (platform/board_compose.h): line art alpha a over the painting.
  int checked = 0;
  for (int y = 0; y < kPh; ++y)
    for (int x = 0; x < kPw; ++x) {
      const Rgba p = painting->GetPixel32(x, y), m = lineArt->GetPixel32(x, y), got = file->GetPixel32(x, y);
      // For example, at x = 30 the painting's red is 180 and the line's is 20 with alpha 128:
      // 10.04 + 89.65 = 99.69. Rounding both parts down gives 99, well within the slack.
      auto blend = [&](uint8_t s, uint8_t d) { return s * m.a / 255.0 + (255 - m.a) * d / 255.0; };
      const double want[3] = {blend(m.r, p.r), blend(m.g, p.g), blend(m.b, p.b)};
      const uint8_t have[3] = {got.r, got.g, got.b};
      for (int c = 0; c < 3; ++c) {
        // Exact where the line art is opaque or clear; the half-transparent third is blended
        // in integer steps (premultiply, then blend), each of which rounds down.
        const double slack = m.a == 0 || m.a == 255 ? 0 : 2.01;
        EXPECT_NEAR(have[c], want[c], slack) << "pixel " << x << "," << y << " channel " << c;
      }
      EXPECT_EQ(got.a, 255);
      ++checked;
    }
  EXPECT_EQ(checked, kPw * kPh);
  // Fixed points in the opaque and clear thirds check the result without relying on the blend
  // formula above.
  EXPECT_EQ(file->GetPixel32(5, 5), (Rgba{20, 30, 40, 255})) << "under opaque line art: the line";
  EXPECT_EQ(file->GetPixel32(20, 5), painting->GetPixel32(20, 5)) << "under clear line art: the painting";
  EXPECT_FALSE(std::filesystem::exists(CaptureFile())) << "keeping takes no screenshot";
}

// The write queue replaces a waiting picture by a newer one for the same path, so the two keeps
// need different names by the time they are queued, not just when written.
TEST_F(KeepTest, TwoKeepsInOneSecondGiveTwoFiles) {
  OpenKeep();
  keeper->Keep();
  keeper->Keep();  // same second, same picture: the second must not replace the first
  platform::PngWriteQueue::Shared().WaitIdle();
  Frames(1);
  EXPECT_EQ(kept, (std::vector<bool>{true, true}));
  const auto files = KeptFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& f : files) {
    TexturePtr t = platform::LoadTextureFile(f.string());
    ASSERT_TRUE(t) << f;
    EXPECT_EQ(t->width(), kPw);
  }
  // Within one second both want the same name: the later one takes "-2" after it.
  const std::string last = KeepArtwork::LastKept();
  // Either position is accepted: "-2" sorts first when both names share a second, but if the clock
  // ticks between the calls the later time sorts last.
  EXPECT_TRUE(last == files[0].string() || last == files[1].string()) << last;
  const std::string first = last == files[0].string() ? files[1].string() : files[0].string();
  if (last.ends_with("-2.png")) {
    // The six characters of "-2.png" are cut off and the extension put back, which must give the
    // name of the first file.
    EXPECT_EQ(first, last.substr(0, last.size() - 6) + ".png");
  }
}

TEST_F(KeepTest, ANewFileNeverOpensOneThatIsThere) {
  const std::string folder = dir.string();
  std::ofstream(dir / "a.png") << "old";
  std::ofstream(dir / "a-2.png") << "old too";
  EXPECT_EQ(platform::CreateNewFile(folder, "a", ".png"), folder + "/a-3.png");
  // The call before this one created a-3.png itself and did not merely find the name free, so the
  // same request now moves on to a-4.png.
  EXPECT_EQ(platform::CreateNewFile(folder, "a", ".png"), folder + "/a-4.png");
  EXPECT_EQ(platform::CreateNewFile(folder, "b", ".png"), folder + "/b.png");
  EXPECT_EQ(ReadBytes(folder + "/a.png").size(), 3u) << "left as it was";
  EXPECT_EQ(platform::CreateNewFile(folder + "/missing", "a", ".png"), "") << "no folder, no file";
}

// Each case sets the variable and the user-dirs file, and an empty string leaves that source out.
// The variable comes before the file, and the file before "Pictures" under the home; a relative
// entry or one naming the home itself also falls back to that last choice.
TEST_F(KeepTest, ThePicturesFolderComesFromTheEnvironmentTheUserDirsFileOrHome) {
  const std::filesystem::path home = dir / "home", config = dir / "config";
  std::filesystem::create_directories(config);
  struct Case {
    const char* what;
    std::string env, userDirs;
    std::string want;
  };
  const Case cases[] = {
      {"the variable wins", "/elsewhere/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/elsewhere/pics"},
      {"the user-dirs file, $HOME in it", "", "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       (home / "Bilder").string()},
      {"an absolute path there", "", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/p\"\n",
       "/srv/p"},
      {"pictures set to the home itself", "", "XDG_PICTURES_DIR=\"$HOME/\"\n", (home / "Pictures").string()},
      {"a relative path is not allowed", "", "XDG_PICTURES_DIR=\"Bilder\"\n", (home / "Pictures").string()},
      {"no file", "", "", (home / "Pictures").string()},
  };
  ScopedEnv homeEnv("HOME", home.string()), configEnv("XDG_CONFIG_HOME", config.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Its destructor runs at the end of each round and puts back the fixture's own folder before
    // the next case.
    ScopedEnv pics("XDG_PICTURES_DIR", c.env);
    // A file left by the previous case would otherwise answer for the cases that have none.
    std::filesystem::remove(config / "user-dirs.dirs");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // PicturesFolder looks for it.
    if (!c.userDirs.empty()) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
    std::string got = platform::PicturesFolder();
    while (got.size() > 1 && got.back() == '/') got.pop_back();
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace capturetest
