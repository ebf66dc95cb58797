// Pointer edge flags: what was fed between frames becomes one change of the button per
// frame, so a quick tap is never lost.
#include "platform/input.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace enginetest {
namespace {

using platform::Input;
using platform::Vec2;

// One frame's flags as a short word: D went down, H held, U went up, '-' none.
std::string Flags() {
  std::string f;
  if (Input::GetMouseButtonDown(0)) f += 'D';
  if (Input::GetMouseButton(0)) f += 'H';
  if (Input::GetMouseButtonUp(0)) f += 'U';
  return f.empty() ? "-" : f;
}

struct Feed {
  enum Kind { Move, Press, Release } kind;
  Vec2 at;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  static void Apply(const Feed& f) {
    if (f.kind == Feed::Move)
      Input::FeedMove(f.at);
    else
      Input::FeedButton(f.kind == Feed::Press, f.at);
  }
};

TEST_F(InputTest, FeedsBetweenFramesGiveOneButtonChangePerFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<Feed>> feedsBeforeFrame;  // one list per frame
    std::vector<std::string> flags;
  };
  const Vec2 p{10, 20};
  const Case cases[] = {
      {"nothing", {{}, {}}, {"-", "-"}},
      {"hold", {{{Feed::Press, p}}, {}, {{Feed::Release, p}}, {}}, {"DH", "H", "U", "-"}},
      {"tap within one frame", {{{Feed::Press, p}, {Feed::Release, p}}, {}, {}}, {"DH", "U", "-"}},
      {"double tap within one frame",
       {{{Feed::Press, p}, {Feed::Release, p}, {Feed::Press, p}, {Feed::Release, p}}, {}, {}, {}, {}},
       {"DH", "U", "DH", "U", "-"}},
      {"repeated press is no change", {{{Feed::Press, p}, {Feed::Press, p}}, {}}, {"DH", "H"}},
      {"release while up is no change", {{{Feed::Release, p}}, {}}, {"-", "-"}},
      {"moves only", {{{Feed::Move, p}, {Feed::Move, {1, 1}}}}, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input::Reset();
    std::vector<std::string> got;
    for (auto& feeds : c.feedsBeforeFrame) {
      for (const Feed& f : feeds) Apply(f);
      Input::BeginFrame();
      got.push_back(Flags());
    }
    EXPECT_EQ(got, c.flags);
    EXPECT_EQ(Input::queuedCount(), 0u);
  }
}

TEST_F(InputTest, PositionFollowsTheEventBeingApplied) {
  Input::FeedMove({1, 1});
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 0);  // nothing shows before the frame begins
  Input::FeedButton(true, {30, 40});
  Input::FeedMove({35, 45});
  Input::FeedButton(false, {50, 60});
  Input::FeedMove({70, 80});

  Input::BeginFrame();  // the press, where it happened
  EXPECT_EQ(Flags(), "DH");
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 30);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 40);

  Input::BeginFrame();  // the drag and the release
  EXPECT_EQ(Flags(), "U");
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 50);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, 60);

  Input::BeginFrame();  // the move after the release
  EXPECT_EQ(Flags(), "-");
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 70);
}

TEST_F(InputTest, OnlyButtonZeroExists) {
  Input::FeedButton(true, {});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  for (int other : {1, 2, -1}) {
    EXPECT_FALSE(Input::GetMouseButtonDown(other));
    EXPECT_FALSE(Input::GetMouseButton(other));
  }
}

TEST_F(InputTest, TheQueueIsBounded) {
  for (size_t i = 0; i < Input::kQueueLimit + 10; ++i) Input::FeedButton(i % 2 == 0, {});
  EXPECT_EQ(Input::queuedCount(), Input::kQueueLimit);
  // Runs of moves collapse into one.
  Input::Reset();
  for (int i = 0; i < 5000; ++i) Input::FeedMove({float(i), 0});
  EXPECT_EQ(Input::queuedCount(), 1u);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 4999);
}

}  // namespace
}  // namespace enginetest
