// The widget animation state machine and the particle burst, driven by the frame clock.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/device.h"
#include "platform/time.h"
#include "render_fixture.h"

namespace rendertest {
namespace {

using namespace platform;

// A panel that pops in over 0.5 s ("open"), rests ("shown"), shrinks away ("close") and
// rests hidden ("hidden"), driven by the bool "Show".
class AnimatorTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    LoadNow("anim", [this](Scene& s) {
      GameObject& canvas = CanvasRoot(s);
      panel = &ImageAt(canvas, "Panel", {100, 100}, {400, 300}).gameObject();
      panel->AddChild("Icon");
      anim = &panel->AddComponent<Animator>();
      anim->AddState("hidden", 0).Scale(std::nullopt, {0, 0, 1});
      AnimState& open = anim->AddState("open", 0.5f).Scale(Vec3{0, 0, 1}, {1, 1, 1}, Ease::Linear);
      open.Fade(0, 1, Ease::Linear, "Icon");
      open.next = "shown";
      open.onEnd = [this] { events.push_back("opened at " + anim->currentState()); };
      anim->AddState("shown", 0);
      anim->AddState("close", 0.25f).Scale(std::nullopt, {0, 0, 1}, Ease::Linear).next = "hidden";
      anim->AddParameter("Show");
      anim->AddTransition("hidden", "open", "Show", true);
      anim->AddTransition("shown", "close", "Show", false);
      anim->AddTransition("open", "close", "Show", false);
    });
  }
  GameObject* panel = nullptr;
  Animator* anim = nullptr;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, ABoolParameterOpensTheStateThatTweensToItsEndAndCallsItsEventOnce) {
  Steps(1);
  EXPECT_EQ(anim->currentState(), "hidden");
  EXPECT_EQ(panel->localScale.x, 0);
  anim->SetBool("Show", true);
  Steps(15);  // 0.25 s of 0.5
  EXPECT_EQ(anim->currentState(), "open");
  EXPECT_NEAR(panel->localScale.x, 0.5f, 0.02f);
  EXPECT_NEAR(panel->FindChild("Icon")->GetComponent<CanvasGroup>()->alpha, 0.5f, 0.02f);
  EXPECT_TRUE(events.empty());
  Steps(20);
  EXPECT_EQ(events, std::vector<std::string>{"opened at open"});  // the event comes before `next`
  EXPECT_EQ(anim->currentState(), "shown");
  EXPECT_FLOAT_EQ(panel->localScale.x, 1);
  Steps(30);
  EXPECT_EQ(events.size(), 1u);

  anim->SetBool("Show", false);
  Steps(8);  // 0.133 s of 0.25, from the scale it had
  EXPECT_EQ(anim->currentState(), "close");
  EXPECT_NEAR(panel->localScale.x, 1 - 8 / 15.0f, 0.02f);
  Steps(10);
  EXPECT_EQ(anim->currentState(), "hidden");
  EXPECT_EQ(panel->localScale.x, 0);
}

TEST_F(AnimatorTest, TheClockIsScaledGameTime) {
  Steps(1);
  Time::SetTimeScale(0.5f);
  anim->SetBool("Show", true);  // else "open" would turn to "close" at once
  anim->Play("open");
  Steps(30);  // 0.5 s of real frames, 0.25 s of game time
  EXPECT_NEAR(panel->localScale.x, 0.5f, 0.02f);
  Time::SetTimeScale(0);
  Steps(30);
  EXPECT_NEAR(panel->localScale.x, 0.5f, 0.02f);
  EXPECT_TRUE(events.empty());
}

TEST_F(AnimatorTest, PlayRestartsAndAnEventsOwnPlayWinsOverNext) {
  Steps(1);
  anim->SetBool("Show", true);
  anim->Play("open");
  Steps(20);
  anim->Play("open");  // again, from its start
  EXPECT_EQ(panel->localScale.x, 0);
  anim->AddState("elsewhere", 0);
  const_cast<AnimState*>(anim->FindState("open"))->onEnd = [this] { anim->Play("elsewhere"); };
  Steps(31);
  EXPECT_EQ(anim->currentState(), "elsewhere");

  anim->Play("no such state");
  EXPECT_EQ(anim->currentState(), "elsewhere");
  EXPECT_TRUE(Logged("no state 'no such state'"));
  anim->SetBool("Nope", true);
  EXPECT_FALSE(anim->GetBool("Nope"));
  EXPECT_TRUE(Logged("no parameter 'Nope'"));
}

TEST_F(AnimatorTest, ShownAgainItStartsOverFromTheDefaultState) {
  Steps(1);
  anim->Play("shown");
  panel->localScale = {1, 1, 1};
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(anim->currentState(), "hidden");
  EXPECT_EQ(panel->localScale.x, 0);
}

// Transitions from any state, as the home screen's settings card has them: the bool that
// chose "pop" still holds once "pop" has gone on to "rest", and must not start it again.
TEST_F(AnimatorTest, AnAnyStateTransitionPlaysItsChainOnceAndSettles) {
  GameObject& card = panel->AddChild("Card");
  auto& a = card.AddComponent<Animator>();
  a.AddState("gone", 0).Scale(std::nullopt, {0, 0, 1});
  a.AddState("pop", 0.3f).Scale(Vec3{0.4f, 0.4f, 1}, {1, 1, 1}, Ease::OutBack).next = "rest";
  a.AddState("rest", 0).Scale(std::nullopt, {1, 1, 1});
  a.AddState("shrink", 0.15f).Scale(std::nullopt, {0, 0, 1}).next = "gone";
  a.AddParameter("Show");
  a.AddTransition("", "pop", "Show", true);
  a.AddTransition("", "shrink", "Show", false);
  Steps(1);
  for (bool show : {true, false, true}) {
    a.SetBool("Show", show);
    Steps(30);  // 0.5 s: longer than either animation
    const std::string settled = show ? "rest" : "gone";
    for (int frame = 0; frame < 60; ++frame) {
      Steps(1);
      ASSERT_EQ(a.currentState(), settled) << "Show " << show << ", frame " << frame;
      ASSERT_FLOAT_EQ(card.localScale.x, show ? 1.0f : 0.0f) << "Show " << show << ", frame " << frame;
    }
  }
  a.Play("pop");  // an explicit Play still replays it
  EXPECT_EQ(a.currentState(), "pop");
  EXPECT_FLOAT_EQ(card.localScale.x, 0.4f);
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
  for (Ease e : {Ease::Linear, Ease::InOut, Ease::OutBack}) {
    EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-6);
    EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-6);
    EXPECT_NEAR(ApplyEase(e, -3), 0, 1e-6);  // clamped
  }
  EXPECT_GT(ApplyEase(Ease::OutBack, 0.7f), 1);  // the pop's overshoot
  EXPECT_NEAR(ApplyEase(Ease::InOut, 0.5f), 0.5f, 1e-6);
}

class ParticleTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    LoadNow("burst", [this](Scene& s) {
      GameObject& canvas = CanvasRoot(s);
      GameObject& o = canvas.AddChild("Burst");
      o.AddComponent<UiRect>().Place({0, 0}, {640, 360}, {10, 10});
      fx = &o.AddComponent<ParticleEffect>();
      fx->count = 30;
      fx->lifetime = 0.5f;
      fx->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    });
  }
  ParticleEffect* fx = nullptr;
};

TEST_F(ParticleTest, ABurstFliesOutFadesAndEndsWithinItsLifetime) {
  Random::Seed(7);
  Steps(1);  // Start plays it
  ASSERT_TRUE(fx->isPlaying());
  ASSERT_EQ(fx->particles().size(), 30u);
  for (const auto& p : fx->particles()) {
    EXPECT_TRUE(p.color.r == 1 || p.color.b == 1);
    EXPECT_GE(p.size, fx->sizeMin);
    EXPECT_LE(p.size, fx->sizeMax);
  }
  Steps(12);  // 0.2 s
  float spread = 0;
  for (const auto& p : fx->particles()) {
    spread = std::max(spread, std::hypot(p.position.x, p.position.y));
    EXPECT_LE(ParticleEffect::AlphaOf(p), 1);
    EXPECT_LT(ParticleEffect::SizeOf(p), p.size);
  }
  EXPECT_GT(spread, 40);
  Steps(20);  // past 0.5 s
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, ShowingTheObjectAgainRestartsTheBurst) {
  Steps(20);
  const int before = fx->plays();
  fx->gameObject().SetActive(false);
  fx->gameObject().SetActive(true);
  EXPECT_EQ(fx->plays(), before + 1);
  ASSERT_EQ(fx->particles().size(), 30u);
  EXPECT_EQ(fx->particles()[0].age, 0);  // a fresh burst at the centre
  EXPECT_EQ(fx->particles()[0].position.x, 0);
  fx->Stop();
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, TheBurstIsDrawnAroundTheCentreOfItsRect) {
  DeviceConfig config;
  ASSERT_TRUE(Engine::Init(true, config));
  LoadNow("drawn", [this](Scene& s) {
    PixelCamera(s).backgroundColor = colors::kBlack;
    GameObject& canvas = CanvasRoot(s);
    GameObject& o = canvas.AddChild("Burst");
    o.AddComponent<UiRect>().Place({0, 0}, {640, 360}, {10, 10});
    fx = &o.AddComponent<ParticleEffect>();
    fx->colors = {{1, 0, 0, 1}};
    fx->sizeMin = fx->sizeMax = 20;
  });
  Steps(3);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine::device()->ReadScreen(rgb, w, h));
  int red = 0, far = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rgb[(size_t(y) * w + x) * 3] > 128) {
        ++red;
        if (std::hypot(x - 640.0f, y - 360.0f) > 200) ++far;
      }
  EXPECT_GT(red, 200);  // some of the 24 dots of 20 px
  EXPECT_EQ(far, 0);    // three frames in, nothing has gone far yet
}

}  // namespace
}  // namespace rendertest
