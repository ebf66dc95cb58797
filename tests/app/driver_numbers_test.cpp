// Numbers in driver scripts: a non-finite one stops the script at its line before it reaches
// any float-to-int conversion; a finite but huge one is harmless (lines are clipped to the
// picture, the pointer far off the screen touches nothing).
#include <chrono>

#include "app/driver_fixture.h"

namespace {

class DriverNumbersTest : public GameRunTest {};

TEST_F(DriverNumbersTest, NonFiniteNumbersStopTheScriptAtTheirLine) {
  struct Case {
    const char* script;  // its last line is the bad one
    const char* message;
  };
  const Case cases[] = {
      {"scene PaintScene\ncall DrawLine 0 0 nan 5\n", "not a finite number: 'nan'"},
      {"scene PaintScene\ncall DrawLine inf 0 5 5\n", "not a finite number: 'inf'"},
      {"scene PaintScene\ncall DrawAdditiveLine 0 0 5 -infinity\n", "not a finite number: '-infinity'"},
      {"scene PaintScene\ncall DrawMagicLine 0 0 1e39 0\n", "not a finite number: '1e39'"},
      {"scene PaintScene\ncall DrawLineWithPattern NAN 0 1 1\n", "not a finite number: 'NAN'"},
      {"scene PaintScene\npointer down nan 3\n", "not a finite number: 'nan'"},
      {"scene PaintScene\npointer move 1 -inf\n", "not a finite number: '-inf'"},
      {"scene PaintScene\npaint down inf 5\n", "not a finite number: 'inf'"},
      {"scene PaintScene\npaint up 5 nan(1)\n", "not a finite number: 'nan(1)'"},
      {"scene MainScene\ndrag 0 0 nan 10 3\n", "not a finite number: 'nan'"},
      {"scene MainScene\ndrag 0 0 10 10 3\ndrag inf 0 10 10 3\n", "not a finite number: 'inf'"},
      {"scene MainScene\nset ScrollListManager.containerPosition 0 inf\n", "not a finite number: 'inf'"},
      {"scene HomeScene\nads advance-clock inf\n", "ads advance-clock takes seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const RunResult r = Run(c.script);
    // The data-dir line the fixture puts first makes the script's last line one later.
    int lines = 1;
    for (const char* p = c.script; *p; ++p) lines += *p == '\n';
    const std::string expected = "script.txt:" + std::to_string(lines) + ": " + c.message;
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(expected), std::string::npos) << "expected " << expected << "\n" << r.err;
  }
}

// `call DrawLine 0 0 2e9 2e9` once walked all of its two thousand million points (seconds
// of work, and far more under the sanitizers); it paints what the same diagonal stopped just
// past the 1024 x 576 picture paints, since its stamps fall on the same points.
TEST_F(DriverNumbersTest, AHugeLinePaintsTheLineClippedByHand) {
  auto paint = [&](const std::string& line, const std::string& file) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = Run("picture ColoringList5 -1\nscene PaintScene\nframes 1\nset brushSize 6\n" + line +
                            "\nsave-canvas " + (dir / file).string() + "\n");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(seconds, 60.0) << line;  // a hang guard only
    return ReadFile(dir / file);
  };
  const auto huge = paint("call DrawLine 0 0 2e9 2e9", "huge.rgba");
  const auto byHand = paint("call DrawLine 0 0 1100 1100", "hand.rgba");
  ASSERT_EQ(huge.size(), 1024u * 576 * 4);
  EXPECT_TRUE(huge == byHand) << "the huge line paints other pixels";
  size_t painted = 0;
  for (size_t i = 0; i < huge.size(); i += 4) painted += huge[i] != 255 || huge[i + 1] != 255;
  EXPECT_GT(painted, 576u * 5) << "the line is missing";
  // Far ends the other way and past the int range: finite, so painted, and clipped alike.
  const auto back = paint("call DrawLine 3e38 3e38 -3e9 -3e9", "back.rgba");
  EXPECT_EQ(back.size(), huge.size());
}

// The pointer far off the screen, or moved there in a drag, reaches no float-to-int
// conversion and paints nothing.
TEST_F(DriverNumbersTest, FarPointerPositionsAreHarmless) {
  const RunResult r = Run(
      "picture ColoringList5 -1\nscene PaintScene\nframes 1\n"
      "pointer down 3e9 -3e9\nframes 2\npaint move 3e38 -3e38\nframes 1\npointer up -3e38 3e38\nframes 1\n"
      "paint down -2e9 2e9\nframes 1\npaint up 2e9 2e9\nframes 1\n"
      "drag 3e38 3e38 -3e38 -3e38 3\ndrag -3e38 0 3e38 0 2\n"
      "get historyCount\nsave-canvas " +
      (dir / "far.rgba").string() +
      "\nscene MainScene\ndrag -3e38 300 3e38 300 3\nframes 30\nactive-scene\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("historyCount 1\n"), std::string::npos) << r.out;
  const auto far = ReadFile(dir / "far.rgba");
  ASSERT_EQ(far.size(), 1024u * 576 * 4);
  size_t painted = 0;
  for (uint8_t b : far) painted += b != 255;
  EXPECT_EQ(painted, 0u);
}

}  // namespace
