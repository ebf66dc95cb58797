// The windowed back end under SDL's dummy video driver: events in, frames out.
#include <SDL2/SDL.h>

#include "platform/device.h"
#include "platform/input.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// Runs the engine with a 640 x 360 SDL window and drives it by pushing made-up events onto SDL's
// queue. The next Engine::Step picks them up, and the tests read the outcome from Input, Screen,
// the device's pixels, the last frame's record or the step's return value. A push therefore has to
// come before the step that should see it.
class SdlDeviceTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    DeviceConfig config;
    config.width = 640;
    config.height = 360;
    config.vsync = false;
    ASSERT_TRUE(Engine::Init(false, config));
    ASSERT_FALSE(Engine::device()->headless());
    // The device's window is the only one; SDL numbers windows from 1 after its video start.
    for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  }

  // SDL_PushEvent copies the event into its queue, so the local may go out of scope at once.
  // Coordinates are window pixels.
  static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // Finger positions are fractions of the window, not pixels: in the 640 x 360 window x = 0.5
  // means pixel 320.
  static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }

  // Stays null if the search in SetUp finds nothing, so tests that use it assert it first.
  SDL_Window* window = nullptr;
};

TEST_F(SdlDeviceTest, MouseAndFirstFingerDriveThePointer) {
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 360);
  PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
  PushMouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID);  // a touch's echo: ignored
  Steps(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 100);
  EXPECT_EQ(Input::mousePosition().y, 50);
  PushMouse(SDL_MOUSEBUTTONUP, 120, 60);
  Steps(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // The first finger lands at 0.5 * 640 = 320 and 0.25 * 360 = 90.
  PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger does not move the pointer
  Steps(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 320);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 90);
  // Lifting the second finger must not release the button, because finger 7 is still down.
  PushFinger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  PushFinger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
  Steps(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 160);
  PushFinger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  Steps(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlDeviceTest, FramesAreReadBeforePresentAndKeptAfter) {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  LoadNow("plain", [](Scene& s) { PixelCamera(s, 640, 360).backgroundColor = {0, 0, 1, 1}; });
  Steps(1);  // rendered and presented, never read
  // Presenting alone keeps no copy: a frame that was not read before Present cannot be read later.
  EXPECT_FALSE(Engine::device()->ReadScreen(rgb, w, h));

  // Read where end-of-frame tasks run: after Render, before Present.
  Engine::device()->Render();
  ASSERT_TRUE(Engine::device()->ReadScreen(rgb, w, h));
  Engine::device()->Present();
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  EXPECT_EQ(rgb[0], 0);
  EXPECT_EQ(rgb[2], 255);
  // Emptied so that the size check below proves the second read filled it again.
  rgb.clear();
  EXPECT_TRUE(Engine::device()->ReadScreen(rgb, w, h)) << "the copy outlives Present";
  EXPECT_EQ(rgb.size(), 640u * 360 * 3);
}

TEST_F(SdlDeviceTest, ResizingTheWindowResizesTheScreen) {
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 800, 1280);
  Steps(2);
  EXPECT_EQ(Screen::width(), 800);
  EXPECT_EQ(Screen::height(), 1280);
}

TEST_F(SdlDeviceTest, AResizedOrExposedWindowIsDrawnAgain) {
  ASSERT_NE(window, nullptr);
  LoadNow("plain", [](Scene& s) { PixelCamera(s, 640, 360); });
  auto drew = [] {
    Engine::Step(kFrame, Engine::Redraw::WhenChanged);
    return Engine::lastFrame().drew;
  };
  // Uses up the drawing caused by loading the scene, so the next call measures an idle frame.
  drew();
  EXPECT_FALSE(drew()) << "nothing changed";
  SDL_SetWindowSize(window, 700, 400);
  EXPECT_TRUE(drew());
  EXPECT_FALSE(drew());
  // The size stays the same here, so only the expose event can cause the redraw.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&exposed);
  EXPECT_TRUE(drew()) << "the window lost its picture";
  EXPECT_FALSE(drew());
}

TEST_F(SdlDeviceTest, QuitEndsTheLoop) {
  EXPECT_TRUE(Engine::Step(kFrame));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Step returns false once it has met the quit event; a loop can use that as its end condition.
  EXPECT_FALSE(Engine::Step(kFrame));
}

}  // namespace
}  // namespace rendertest
