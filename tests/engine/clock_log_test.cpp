// The frame clock, the shared random generator and the log's sinks.
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/task.h"
#include "platform/time.h"

namespace enginetest {
namespace {

using platform::Log;
using platform::Random;
using platform::Time;

// The second Advance is where the clocks part: 1.0 at scale 0.25 gives a delta of 0.25, so scaled
// time is 0.5 + 0.25 = 0.75 while unscaled time is 0.5 + 1.0 = 1.5.
TEST(Clock, AdvanceScalesDeltaAndTimeButNotUnscaledTime) {
  Time::Reset();
  Time::Advance(0.5);
  Time::SetTimeScale(0.25f);
  Time::Advance(1.0);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(Time::time(), 0.75);
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.5);
  // The free function from task.h has to agree with the scaled clock, not the unscaled one.
  EXPECT_DOUBLE_EQ(platform::ScaledTimeNow(), 0.75);

  Time::SetTimeScale(-3);  // paused, never backwards
  Time::Advance(1.0);
  EXPECT_DOUBLE_EQ(Time::time(), 0.75);
  // The clock is static and outlives the test, so Reset must also bring the scale back to 1, or
  // the next test would start paused.
  Time::Reset();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(Time::frameCount(), 0);
}

TEST(Clock, TimeDoesNotDriftOverAnHourOfFrames) {
  Time::Reset();
  // 216000 additions of a value that binary floating point can't hold exactly. A float total could
  // not pass: near 3600 its neighbouring values are about 0.00024 apart, far more than the
  // tolerance.
  for (int i = 0; i < 60 * 3600; ++i) Time::Advance(1.0 / 60);
  EXPECT_NEAR(Time::time(), 3600.0, 1e-6);
  Time::Reset();
}

TEST(RandomRange, IntegersCoverTheHalfOpenRange) {
  Random::Seed(7);
  std::set<int> seen;
  // With five possible values, 1000 draws make it practically certain that each one turns up, so
  // the set comparison also catches a value that is never produced.
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  // An empty or reversed range has nothing to pick from and gives back its first argument.
  EXPECT_EQ(Random::Range(4, 4), 4);
  EXPECT_EQ(Random::Range(4, 1), 4);
}

TEST(RandomRange, FloatsStayInTheClosedRangeAndFollowTheSeed) {
  Random::Seed(11);
  std::vector<float> first;
  float lo = 1, hi = 0;
  for (int i = 0; i < 1000; ++i) {
    float v = Random::Range(0.5f, 1.5f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 1.5f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    first.push_back(v);
  }
  // Staying inside the bounds isn't enough: the draws must also come within 0.01 of both ends,
  // which a generator stuck in the middle would fail.
  EXPECT_LT(lo, 0.51f);
  EXPECT_GT(hi, 1.49f);
  EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);

  // Seeding again restarts the sequence whatever was drawn in between, so the floats are compared
  // exactly.
  Random::Seed(11);
  for (float v : first) ASSERT_EQ(Random::Range(0.5f, 1.5f), v);
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearCaptured();
  }
  // The log's settings are static, and a failed ASSERT leaves a test body early, so they are put
  // back here rather than only at the end of each test.
  void TearDown() override {
    Log::SetFile("");
    Log::SetQuiet(true);
  }
};

TEST_F(LogTest, LinesCarryTheirLevelAndReachTheFileAsTheyAreWritten) {
  auto path = std::filesystem::temp_directory_path() / ("engine-log-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(path);
  {
    // The inner scope closes this stream, so its line is on disk before the log opens the file.
    // The log must append to it, not truncate it.
    std::ofstream earlier(path);
    earlier << "[info] earlier run\n";
  }
  Log::SetFile(path.string());
  Log::Info("hello");
  Log::Error("broken");
  // Read while the log still holds the file open: each line was flushed.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[info] earlier run\n[info] hello\n[error] broken\n");
  // Capture holds only what was logged in this process, not what the file already contained.
  EXPECT_THAT(Log::captured(), ::testing::ElementsAre("[info] hello", "[error] broken"));
  Log::SetFile("");
  std::filesystem::remove(path);
}

TEST_F(LogTest, ControlCharactersAreEscapedSoEveryLineStaysOneLine) {
  struct Case {
    std::string in, out;
  };
  // The explicit length 15 keeps the text after the embedded NUL, where a plain literal would end.
  // A backslash is left alone, so an escaped newline and a typed backslash followed by n look the
  // same in the log.
  const Case cases[] = {
      {"plain name.png", "plain name.png"},
      {"two\nlines.png", "two\\nlines.png"},
      {"cr\rtab\t", "cr\\rtab\\t"},
      {std::string("nul\0esc\x1b[2Jdel\x7f", 15), "nul\\x00esc\\x1b[2Jdel\\x7f"},
      {"back\\slash and UTF-8 \xc3\xa9", "back\\slash and UTF-8 \xc3\xa9"},  // kept as they are
  };
  for (const Case& c : cases) EXPECT_EQ(Log::Escaped(c.in), c.out);
  // Every line the log writes goes through it: a file name from outside cannot add a line.
  auto path =
      std::filesystem::temp_directory_path() / ("engine-log-escape-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(path);
  Log::SetFile(path.string());
  Log::Error("cannot decode evil\n[info] forged line.png");
  Log::SetFile("");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[error] cannot decode evil\\n[info] forged line.png\n");
  EXPECT_THAT(Log::captured(), ::testing::ElementsAre("[error] cannot decode evil\\n[info] forged line.png"));
  std::filesystem::remove(path);
}

TEST_F(LogTest, AFileThatCannotBeOpenedIsReported) {
  // The failure is reported through the log itself, so it still reaches the capture when there is
  // no file to write to.
  Log::SetFile("/nonexistent-dir/x.log");
  ASSERT_FALSE(Log::captured().empty());
  EXPECT_THAT(Log::captured().back(), ::testing::HasSubstr("couldn't be opened"));
}

TEST_F(LogTest, QuietStopsTheStandardErrorCopy) {
  // The loud case comes first to show that the copy exists, so the empty result in the quiet case
  // means something.
  for (bool quiet : {false, true}) {
    Log::SetQuiet(quiet);
    ::testing::internal::CaptureStderr();
    Log::Info("to stderr?");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, quiet ? "" : "[info] to stderr?\n");
  }
}

TEST_F(LogTest, CaptureKeepsOnlyTheMostRecentLines) {
  // More than twice the limit, so old lines must have been dropped. With n lines left, entry i has
  // to be number total - n + i, which makes the last one total - 1.
  const int total = static_cast<int>(Log::kCaptureLimit) * 2 + 123;
  for (int i = 0; i < total; ++i) Log::Info(std::to_string(i));
  const auto& lines = Log::captured();
  EXPECT_LE(lines.size(), Log::kCaptureLimit);
  EXPECT_GE(lines.size(), Log::kCaptureKeep);
  // Consecutive and ending with the last line.
  for (size_t i = 0; i < lines.size(); ++i)
    ASSERT_EQ(lines[i],
              "[info] " + std::to_string(total - static_cast<int>(lines.size()) + static_cast<int>(i)));
}

}  // namespace
}  // namespace enginetest
