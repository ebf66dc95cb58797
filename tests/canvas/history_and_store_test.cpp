/*
 * Checks a canvas's undo history and the storing of its picture, using real strokes and button
 * handlers. Each stroke adds a snapshot to undoPixels, and redoIndex says how many steps back from
 * the newest one the canvas stands. Going home writes the shown picture as Base64 text under the
 * canvas's key, and opening that key again decodes it into the first history entry. Scene changes
 * take effect on the next frame, so tests copy the picture before leaving and don't touch the old
 * canvas afterwards. SQLite is used directly to lock the store and to read it from a second
 * connection.
 */
#include <sqlite3.h>

#include <algorithm>

#include "canvas_fixture.h"
#include "platform/base64.h"

using namespace platform;

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
// The colour a newly opened canvas paints with; the tests that expect it never set paintColor.
constexpr Rgba kRed{255, 0, 0, 255};

// The shown entry is count - 1 - redoIndex. Undo is possible while redoIndex is below count - 1,
// redo while it is above 0: {4, 2} shows entry 1 with both buttons on, {2, 1} shows entry 0 with
// only redo left.
struct HistoryState {
  size_t count;
  int redoIndex;
  bool undo, redo;
};

void ExpectState(ColoringBookManager& c, HistoryState s, const char* when) {
  EXPECT_EQ(c.undoPixels->count(), s.count) << when;
  EXPECT_EQ(c.redoIndex, s.redoIndex) << when;
  EXPECT_EQ(c.undoButton->interactable, s.undo) << when;
  EXPECT_EQ(c.redoButton->interactable, s.redo) << when;
}

TEST_F(CanvasTest, OneStrokeUndoRedo) {
  ColoringBookManager& c = Open();
  Stroke(100, 100, 200, 100);
  const auto painted = Picture();
  // Two entries after one stroke: the blank picture from opening and the snapshot taken with the
  // stroke.
  ExpectState(c, {2, 0, true, false}, "after the stroke");

  c.OnUndoButtonClicked();
  EXPECT_TRUE(AllWhite());
  // White is 255 in all four channels, so every byte of the texture can be tested alike. This
  // looks at the texture itself, which must follow the undo without waiting for a frame.
  EXPECT_TRUE(std::all_of(c.tex->rawData(), c.tex->rawData() + c.tex->byteSize(), [](uint8_t b) {
    return b == 255;
  })) << "undo uploads at once";
  ExpectState(c, {2, 1, false, true}, "after undo");
  c.OnUndoButtonClicked();  // nothing older
  ExpectState(c, {2, 1, false, true}, "after a second undo");

  c.OnRedoButtonClicked();
  EXPECT_EQ(Picture(), painted);
  ExpectState(c, {2, 0, true, false}, "after redo");
  c.OnRedoButtonClicked();
  ExpectState(c, {2, 0, true, false}, "after a second redo");
}

TEST_F(CanvasTest, ANewStrokeDropsTheUndoneSnapshots) {
  ColoringBookManager& c = Open();
  Stroke(100, 100, 150, 100);
  Stroke(100, 200, 150, 200);
  Stroke(100, 300, 150, 300);
  c.OnUndoButtonClicked();
  c.OnUndoButtonClicked();
  ExpectState(c, {4, 2, true, true}, "after two undos");
  Stroke(500, 400, 550, 400);
  // Four entries less the two undone ones plus the new stroke make three, and redo has nothing
  // left to return to.
  ExpectState(c, {3, 0, true, false}, "after the new stroke");
  EXPECT_EQ(Pixel(125, 200), kWhite) << "the undone stroke stays gone";
  EXPECT_EQ(Pixel(125, 100), kRed);
  c.OnUndoButtonClicked();
  EXPECT_EQ(Pixel(125, 100), kRed);
  EXPECT_EQ(Pixel(525, 400), kWhite);
}

TEST_F(CanvasTest, ClearAfterUndosDropsThemAndUndoShowsTheEntryBelow) {
  ColoringBookManager& c = Open();
  Stroke(100, 100, 150, 100);
  const auto first = Picture();
  Stroke(100, 200, 150, 200);
  const auto second = Picture();
  Stroke(100, 300, 150, 300);
  Stroke(100, 400, 150, 400);
  c.OnUndoButtonClicked();
  c.OnUndoButtonClicked();
  EXPECT_EQ(Picture(), second);

  c.OnClearButtonClicked();
  EXPECT_TRUE(AllWhite());
  // Five entries less the two undone ones. Clearing adds none, so entry 2 is still the second
  // picture although the canvas is white, and undo moves on to entry 1, the first picture.
  ExpectState(c, {3, 0, true, false}, "after clear");
  // Clearing takes no snapshot: the current entry still holds the picture before clearing.
  c.OnUndoButtonClicked();
  EXPECT_EQ(Picture(), first);

  // After clearing, the next stroke's snapshot holds the white picture with that stroke.
  c.OnRedoButtonClicked();
  c.OnClearButtonClicked();
  Stroke(700, 100, 750, 100);
  EXPECT_EQ(Pixel(125, 100), kWhite);
  EXPECT_EQ(Pixel(725, 100), kRed);
  // The stroke after clearing is the one that records the cleared canvas; the newest entry must
  // match what is shown.
  EXPECT_EQ(Entry(c.undoPixels->count() - 1), Picture());
}

TEST_F(CanvasTest, HomeStoresThePictureAsShownAndReopeningMakesItEntryZero) {
  ColoringBookManager& c = Open("ColoringList4");
  Stroke(100, 100, 300, 100);
  Stroke(100, 300, 300, 300);
  c.OnUndoButtonClicked();  // the stored picture includes the effect of undo
  // A copy, since the canvas and its pixels are gone once the scene has changed.
  const auto shown = Picture();

  c.OnHomeButtonClicked();
  auto& scenes = SceneManager::Get();
  Frames(1);
  EXPECT_EQ(scenes.activeName(), "MainScene");
  EXPECT_EQ(scenes.FindFirst<ColoringBookManager>(), nullptr);

  auto text = Preferences::FindString("ColoringList4");
  ASSERT_TRUE(text.has_value());
  // 1024 * 576 * 4 = 2359296 bytes, and Base64 turns each 3 bytes into 4 characters: 3145728, with
  // no padding because the byte count divides by 3.
  EXPECT_EQ(text->size(), 3145728u);
  auto decoded = Base64Decode(*text);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 2359296u);
  EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), shown.begin()));

  ColoringBookManager& again = Open("ColoringList4");
  EXPECT_EQ(Picture(), shown);
  // Only the picture is stored, not the steps behind it, so a reopened canvas has one entry and
  // nothing to undo.
  ExpectState(again, {1, 0, false, false}, "reopened");
}

TEST_F(CanvasTest, LeavingByAnotherWayThanHomeStoresNothing) {
  ColoringBookManager& c = Open("ColoringList5");
  Stroke(100, 100, 300, 100);
  c.GotoPreviousLevel();  // "PaintScene" is one above "LevelScene"
  Frames(1);
  EXPECT_EQ(SceneManager::Get().activeName(), "LevelScene");
  EXPECT_FALSE(Preferences::HasKey("ColoringList5"));
  Open("ColoringList5");
  EXPECT_TRUE(AllWhite());
}

TEST_F(CanvasTest, UnusableStoredValuesOpenWhiteAndStayUntouched) {
  // 800 * 600 * 4 = 1920000 bytes: valid Base64 once encoded, but the wrong length for a 1024 x
  // 576 canvas.
  const std::vector<uint8_t> small(800 * 600 * 4, 7);  // its line art changed size
  const std::vector<uint8_t> tiny(5, 1);
  std::string pictureWithSpace = Base64Encode(small.data(), small.size());
  // The same text without the space decodes and is reported by its size. With one space inside it
  // must be refused as not Base64, which shows that the decoder doesn't skip white space.
  pictureWithSpace[1000] = ' ';
  const struct {
    std::string value;
    const char* reason;  // in the log line
  } cases[] = {
      {"not base64 at all!", "not base64"},
      {Base64Encode(small.data(), small.size()), "1920000 bytes, expected 2359296"},
      {Base64Encode(tiny.data(), tiny.size()), "5 bytes, expected"},
      {"", "0 bytes, expected"},
      // Padding alone or in the wrong place, and white space: not a short picture.
      {"====", "not base64"},
      {"=", "not base64"},
      {"==", "not base64"},
      {"a===", "not base64"},
      {"YWJj\n", "not base64"},
      {"YWJ jYWJ", "not base64"},
      {pictureWithSpace, "not base64"},
  };
  for (const auto& [value, reason] : cases) {
    Preferences::SetString("ColoringList7", value);
    Preferences::Save();
    // The log is emptied before each open, so the count of exactly one line covers this value
    // alone.
    Log::ClearCaptured();
    ColoringBookManager& c = Open("ColoringList7");
    EXPECT_TRUE(AllWhite());
    EXPECT_EQ(Entry(0), Picture());
    const auto& lines = Log::captured();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("ColoringList7") != std::string::npos; }),
        1)
        << "one line naming the key for a value of " << value.size() << " characters";
    // The key and the reason must stand in the same line; two separate lines with one each would
    // not do.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                              return l.find("ColoringList7") != std::string::npos &&
                                     l.find(reason) != std::string::npos;
                            }))
        << "the line says " << reason << " for " << testing::PrintToString(value.substr(0, 12));
    EXPECT_EQ(Preferences::FindString("ColoringList7"), value) << "left as it was";

    // Storing a new picture under the key replaces it.
    Stroke(100, 100, 200, 100);
    c.OnHomeButtonClicked();
    Frames(1);
    EXPECT_EQ(Preferences::FindString("ColoringList7")->size(), 3145728u);
  }
}

// Another copy of the game (or a tool) holds the store while the player goes home: the
// picture is not lost. Reopened at once it comes back, and it reaches the file a moment
// after the lock is released, with no further save from the canvas.
TEST_F(CanvasTest, HomeWhileTheStoreIsLockedKeepsThePicture) {
  ColoringBookManager& c = Open("ColoringList8");
  Stroke(100, 100, 300, 100);
  const auto shown = Picture();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "preferences.db").c_str(), &other), SQLITE_OK);
  // An exclusive transaction on a second connection keeps the game from writing to the file until
  // the COMMIT below.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  c.OnHomeButtonClicked();
  Frames(1);

  Open("ColoringList8");
  EXPECT_EQ(Picture(), shown) << "reopened while the store is still locked";
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  // Twice the retry interval at sixty frames a second, so at least one retry falls after the lock
  // is released.
  Frames(static_cast<int>(2 * 60 * Preferences::kRetrySeconds));
  // What another connection now reads from the file.
  sqlite3_stmt* select = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM preferences WHERE key='ColoringList8'", -1, &select,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
  // The text belongs to the statement and is invalid once that is finalized, so it is decoded
  // first.
  auto decoded = Base64Decode(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(select, 0))));
  sqlite3_finalize(select);
  sqlite3_close(other);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), shown.begin(), shown.end()));
}

TEST_F(CanvasTest, HistoryMemoryFollowsWhatChanged) {
  ColoringBookManager& c = Open();
  // Forty short strokes, each 20 pixels right of and 5 above the last. They stay inside the
  // picture, ending at x = 840, y = 295, so each one really changes some pixels.
  for (int i = 0; i < 40; ++i) Stroke(50 + 20 * i, 100 + 5 * i, 60 + 20 * i, 100 + 5 * i);
  EXPECT_EQ(c.undoPixels->count(), 41u);
  // 41 full copies would be 96 MB; each small stroke touches a few 64 x 64 tiles.
  EXPECT_LT(c.undoPixels->memoryBytes(), size_t{12} << 20);
  for (int i = 0; i < 40; ++i) c.OnUndoButtonClicked();
  EXPECT_TRUE(AllWhite());
}

TEST_F(CanvasTest, HistoryBudgetDropsTheOldestEntriesAndKeepsTheInvariants) {
  ColoringBookManager& c = Open();
  // One full picture is 2359296 bytes and the budget 6291456, so a third full copy no longer fits.
  c.undoPixels->SetBudget(size_t{6} << 20);  // a little over two full pictures
  for (int i = 0; i < 12; ++i) {
    // Each stroke repaints the whole picture in another colour, so no tile is shared.
    c.paintColor = Rgba{uint8_t(20 * i), 0, 0, 255};
    // The farthest corner is about 587 pixels from the stroke's start at (512, 288), so a brush of
    // 700 covers the whole sheet.
    c.brushSize = 700;
    Stroke(512, 288, 513, 288);
  }
  const size_t n = c.undoPixels->count();
  EXPECT_GE(n, 1u);
  // The opening entry and twelve strokes would make 13, so fewer means that old entries were
  // dropped.
  EXPECT_LT(n, 13u);
  EXPECT_LE(c.undoPixels->memoryBytes(), size_t{6} << 20);
  EXPECT_EQ(Entry(n - 1), Picture());
  while (c.undoButton->interactable) c.OnUndoButtonClicked();
  EXPECT_EQ(c.redoIndex, static_cast<int>(n) - 1);
  EXPECT_GE(c.redoIndex, 0);
  // The n entries left are the newest, so the oldest of them is stroke 12 - n, whose red is 20
  // times its number. With two left that is stroke 10 and a red of 200.
  EXPECT_EQ(Pixel(10, 10).r, 20 * (12 - static_cast<int>(n)));
}

}  // namespace

namespace {

// A display whose window the player closes on demand.
class ClosableDevice : public platform::Device {
 public:
  bool closed = false;
  // Reporting false is how the device tells the engine that its window was closed.
  bool PollEvents() override { return !closed; }
  void Upload(platform::Texture&) override {}
  void Release(platform::Texture&) override {}
  void Render() override {}
  bool ReadScreen(std::vector<uint8_t>&, int&, int&) override { return false; }
  void Present() override {}
  bool headless() const override { return true; }
};

TEST_F(CanvasTest, ClosingTheWindowKeepsThePictureButTheQuitControlDoesNot) {
  ClosableDevice device;
  platform::SetCurrentDevice(&device);
  Open("ColoringList6");
  Stroke(100, 100, 300, 100);
  const auto shown = Picture();
  device.closed = true;
  // The step that notices the closed window returns false, and the picture must already be stored
  // by then; no later frame runs to do it.
  EXPECT_FALSE(platform::Engine::Step(1.0 / 60));
  auto stored = Preferences::FindString("ColoringList6");
  ASSERT_TRUE(stored.has_value());
  auto decoded = Base64Decode(*stored);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(std::equal(decoded->begin(), decoded->end(), shown.begin(), shown.end()));
  // The device lives on this test's stack, so it is detached before the engine is set up again
  // without one.
  platform::SetCurrentDevice(nullptr);

  // The canvas's own quit operation leaves without storing.
  platform::Engine::InitWithoutDevice(1280, 720);
  ColoringBookManager& c = Open("ColoringList11");
  Stroke(100, 100, 300, 100);
  // Quitting also makes the next step return false, just as closing the window does; the
  // difference is that the key is never written.
  c.QuitApplication();
  EXPECT_FALSE(platform::Engine::Step(1.0 / 60));
  EXPECT_FALSE(Preferences::HasKey("ColoringList11"));
}

}  // namespace
