// The canvas's open guard through the game binary: taps meant for the list that opened the
// canvas (a pointer held across the load, a quick second tap on a card) paint nothing and add
// no undo step; a press once the canvas has been open for 15 frames paints as always.
#include <algorithm>

#include "driver_fixture.h"

namespace {

using OpenGuardDriverTest = GameRunTest;

TEST_F(OpenGuardDriverTest, PressesFromBeforeTheCanvasOrInItsFirstFramesDoNotPaint) {
  struct Case {
    const char* what;
    const char* script;
    const char* history;
    bool painted;
  };
  const Case cases[] = {
      {"held across the load",
       "scene MainScene\nframes 2\n"
       "pointer down 640 360\nframes 1\n"
       "call ScrollListManager.LoadGame 12\n"
       "frames 20\npointer move 700 380\nframes 3\npointer up 700 380\nframes 1\n",
       "historyCount 1", false},
      {"a second tap on the card",
       "scene MainScene\nframes 2\n"
       "click Item12\n"
       "pointer down 640 360\nframes 1\npointer up 640 360\nframes 1\n"
       "frames 20\n",
       "historyCount 1", false},
      {"a press in the first frames, held past them",
       "picture ColoringList12 -1\nscene PaintScene\nframes 14\n"
       "paint down 300 300\nframes 30\npaint move 500 300\nframes 2\npaint up 500 300\nframes 1\n",
       "historyCount 1", false},
      {"a press after the first 15 frames",
       "picture ColoringList12 -1\nscene PaintScene\nframes 15\n"
       "paint down 300 300\nframes 1\npaint up 300 300\nframes 1\n",
       "historyCount 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto canvas = dir / "canvas.rgba";
    RunResult r =
        Run(std::string(c.script) + "active-scene\nget historyCount\nsave-canvas " + canvas.string() + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], "PaintScene");
    EXPECT_EQ(lines[1], c.history);
    const auto raw = ReadFile(canvas);
    ASSERT_EQ(raw.size(), 1024u * 576 * 4);
    const bool painted = std::any_of(raw.begin(), raw.end(), [](uint8_t b) { return b != 255; });
    EXPECT_EQ(painted, c.painted);
  }
}

}  // namespace
