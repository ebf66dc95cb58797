// End to end: the fills, the lock buffer and mask pictures from files, through the headless
// game's script driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "platform/texture.h"

namespace fs = std::filesystem;

namespace {

// Checks the fills and the area lock by giving the game small generated masks and comparing its
// saved buffers pixel by pixel. A mask is transparent except for one opaque line, so it is known
// in advance which pixels a fill may reach. Each script opens a picture, runs fills by call or by
// pointer, and saves the lock or canvas into the test's folder, where the test reads the raw bytes
// back. A lock buffer has four bytes per pixel, of which the first is 1 inside the locked region
// and the others stay 0.
class FillDriverTest : public GameRunTest {
 protected:
  std::string Path(const char* name) const { return (dir / name).string(); }

  // Line art as the game's pictures have it: black lines on a transparent sheet. One line
  // across at column `lineX` (two pixels wide) splits it into a left and a right region.
  std::string WriteMask(const char* name, int w, int h, int lineX) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    // Only alpha is set, as the zeroed colour bytes are black already. With lineX 100 the line
    // takes columns 100 and 101. The x < w bound keeps a line at the right edge from running into
    // the next row.
    for (int y = 0; y < h; ++y)
      for (int x = lineX; x < lineX + 2 && x < w; ++x) px[(size_t(x) + size_t(y) * w) * 4 + 3] = 255;
    // Non-fatal, since a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::WritePng(Path(name), px.data(), w, h, true));
    return Path(name);
  }
};

TEST_F(FillDriverTest, FillsRunByNameAndTheLockIsSavedAsStored) {
  const std::string mask = WriteMask("mask.png", 300, 200, 100);
  // The far corner, as a touch on the board's very edge gives it: the last pixel inside.
  RunResult r =
      Run("picture ColoringList1 " + mask +
          "\nscene PaintScene\nframes 15\nset paintColor 0 0 255 255\n"
          "call FloodFillMaskOnlyWithThreshold 300 200\n"
          "save-buffer lockMaskPixels " +
          Path("bucket.lock") + "\nsave-canvas " + Path("bucket.rgba") +
          "\ncall LockAreaFillWithThresholdMaskOnly 0 0\nsave-buffer lockMaskPixels " + Path("left.lock") +
          "\ncall CreateAreaLockMask 50 199\nsave-buffer lockMaskPixels " + Path("create.lock") +
          "\ncall LockMaskFillWithThreshold 10 10\ncall FloodFillWithTreshold 10 10\n"
          "call CompareThreshold 0 128\ncall CompareThreshold 0 129\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The comparison results are printed on standard error. A difference of 128 still counts as
  // alike and 129 does not.
  EXPECT_NE(r.err.find("CompareThreshold 0 128: true"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("CompareThreshold 0 129: false"), std::string::npos) << r.err;

  const auto bucket = ReadFile(dir / "bucket.lock"), canvas = ReadFile(dir / "bucket.rgba");
  ASSERT_EQ(bucket.size(), 300u * 200 * 4);
  ASSERT_EQ(canvas.size(), 300u * 200 * 4);
  // The fill began in the far corner, so it owns columns 102 to 299. The line's own columns, 100
  // and 101, are neither locked nor painted: the mask stops the fill but is not part of the
  // canvas. Assertions are fatal here so that a wrong fill reports one pixel and not thousands.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const size_t p = (size_t(x) + size_t(y) * 300) * 4;
      const bool right = x >= 102;
      ASSERT_EQ(bucket[p], right ? 1 : 0) << x << ", " << y;
      ASSERT_EQ(bucket[p + 1] | bucket[p + 2] | bucket[p + 3], 0) << x << ", " << y;
      ASSERT_EQ(canvas[p], right ? 0 : 255) << x << ", " << y;
    }
  const auto left = ReadFile(dir / "left.lock");
  ASSERT_EQ(left.size(), bucket.size());
  // Opposite corners of the left region, (0, 0) and (99, 199), are locked. Column 102, locked by
  // the bucket before, is 0 again, so a new area lock replaces the old one.
  EXPECT_EQ(left[0], 1);
  EXPECT_EQ(left[(99 + 199 * 300) * 4], 1);
  EXPECT_EQ(left[(102 + 0 * 300) * 4], 0);
  EXPECT_EQ(ReadFile(dir / "create.lock"), left) << "with a mask the area lock follows the mask";
}

TEST_F(FillDriverTest, BadCallsAndBufferNamesStopTheScript) {
  const std::pair<std::string, std::string> cases[] = {
      {"save-buffer noSuchBuffer x.raw\n", "script.txt:4: save-buffer knows no buffer 'noSuchBuffer'"},
      {"save-buffer lockMaskPixels\n", "script.txt:4: usage: save-buffer FIELD FILE"},
      {"call FloodFillWithTreshold 1\n", "script.txt:4: expected 2 arguments, got 1"},
      {"call CreateAreaLockMask 5 b\n", "script.txt:4: not an integer: 'b'"},
      {"call CompareThreshold 0 256\n", "script.txt:4: not a byte (0..255): '256'"},
  };
  for (const auto& [line, message] : cases) {
    RunResult r = Run("scene PaintScene\nframes 15\n" + line);
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_NE(r.err.find(message), std::string::npos) << line << r.err;
  }
}

TEST_F(FillDriverTest, ABlankSheetsLockIsSavedEmptyUntilTheFirstFill) {
  RunResult r =
      Run("picture ColoringList2 -1\nscene PaintScene\nframes 15\nsave-buffer lockMaskPixels " +
          Path("before.lock") + "\nset paintBucketMode 1\npaint down 100 100\nframes 1\npaint up 100 100\n" +
          "frames 1\nsave-buffer lockMaskPixels " + Path("after.lock") + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // An empty lock still has to produce a file, so existence and size are checked separately.
  EXPECT_TRUE(fs::exists(dir / "before.lock"));
  EXPECT_EQ(fs::file_size(dir / "before.lock"), 0u);
  const auto after = ReadFile(dir / "after.lock");
  ASSERT_EQ(after.size(), 1024u * 576 * 4);
  EXPECT_EQ(after[0], 1) << "the bucket's region is the whole white sheet";
  // Pixel (1023, 575) is the last of the sheet; with the first one also locked, the fill has
  // reached both far corners.
  EXPECT_EQ(after[(1023 + 575 * 1024) * 4], 1);
}

TEST_F(FillDriverTest, PicturesUpTo4096SquareOpenAndOthersGiveABlankSheet) {
  const std::string big = WriteMask("big.png", 4096, 4096, 2000);
  // Each of these two is a single pixel over the limit, on one side only, so width and height are
  // tested separately.
  const std::string wide = WriteMask("wide.png", 4097, 8, 1);
  const std::string tall = WriteMask("tall.png", 8, 4097, 1);
  std::ofstream(Path("text.png")) << "not a picture at all\n";
  struct Case {
    std::string file;
    const char* size;
    bool logged;
  } cases[] = {{big, "texWidth 4096\ntexHeight 4096\nuseLockArea 1\n", false},
               {wide, "texWidth 1024\ntexHeight 576\nuseLockArea 0\n", true},
               {tall, "texWidth 1024\ntexHeight 576\nuseLockArea 0\n", true},
               {Path("text.png"), "texWidth 1024\ntexHeight 576\nuseLockArea 0\n", true},
               {Path("missing.png"), "texWidth 1024\ntexHeight 576\nuseLockArea 0\n", true}};
  for (const Case& c : cases) {
    // Each case starts without stored pictures or an old log, so the lines counted below come from
    // this run alone.
    fs::remove_all(dir / "data");
    // The bucket click at the end proves that the opened sheet can be filled. On the largest mask
    // it starts left of the line, a region of 2000 * 4096 = 8192000 pixels.
    RunResult r = Run("picture ColoringList3 " + c.file +
                      "\nscene PaintScene\nframes 15\nget texWidth\nget texHeight\nget useLockArea\n"
                      "set paintBucketMode 1\npaint down 5 5\nframes 1\npaint up 5 5\nframes 1\n");
    ASSERT_EQ(r.status, 0) << c.file << "\n" << r.err;
    EXPECT_EQ(r.out, c.size) << c.file;
    // Exactly one line in the game's log names the file that could not be used.
    std::istringstream log(ReadText(dir / "data" / "coloring-book.log"));
    int lines = 0;
    for (std::string line; std::getline(log, line);) lines += line.find(c.file) != std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0) << c.file;
  }
}

TEST_F(FillDriverTest, BrushSizesOfZeroOrLessFromAScriptPaintNothing) {
  std::string script = "picture ColoringList4 -1\nscene PaintScene\nframes 15\n";
  // Four sizes times three modes give twelve rounds in a single script, all on one canvas, so a
  // stray pixel from any of them shows at the end. The last size is the smallest 32-bit int, whose
  // negation does not fit in an int.
  for (const char* size : {"0", "-1", "-30", "-2147483648"})
    for (const char* mode : {"Pencil", "Marker", "Magic"})
      script += std::string("set brushSize ") + size + "\nset drawMode " + mode +
                "\npaint down 100 100\nframes 1\npaint move 600 400\nframes 1\npaint up 600 400\nframes 1\n"
                "call DrawCircle 300 300\ncall DrawLine 0 0 1000 500\ncall DrawAdditiveCircle 10 10\n";
  script += "save-canvas " + Path("canvas.rgba") + "\n";
  RunResult r = Run(script);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto canvas = ReadFile(dir / "canvas.rgba");
  ASSERT_EQ(canvas.size(), 1024u * 576 * 4);
  // A blank sheet is opaque white, so every byte, alpha included, has to be 255.
  EXPECT_EQ(std::count(canvas.begin(), canvas.end(), uint8_t{255}), std::ptrdiff_t(canvas.size()));
}

}  // namespace
