// Kills a process in the middle of saving pictures, again and again, and checks that the
// store always holds one whole picture that was really saved, and nothing that was
// reported saved is lost.
//
// The child is this same test binary run again (/proc/self/exe) with only the disabled
// PreferencesCrashChild test selected; two environment variables give it the store folder
// and the pipe on which it reports each completed Save().
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/base64.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "storage_fixtures.h"

extern char** environ;

namespace platform {
namespace {

constexpr size_t kPictureBytes = 1024 * 576 * 4;
constexpr const char* kDirEnv = "COLORING_CRASH_CHILD_DIR";
constexpr const char* kFdEnv = "COLORING_CRASH_CHILD_FD";
const std::string kPictureKey = prefkeys::kUnchosenPicture.name;
const std::string kCounterKey = kPictureKey + "_n";

uint64_t Mix(uint64_t x) {  // splitmix64's finaliser
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Picture number `iteration`: a header (the iteration, its complement, a checksum of the
// rest), then bytes that depend on the iteration everywhere, so a picture made of two
// saves' pages cannot pass.
void FillPicture(uint8_t* picture, uint32_t iteration) {
  uint64_t checksum = 0;
  for (size_t i = 16; i < kPictureBytes; i += 8) {
    uint64_t word = Mix(uint64_t{iteration} << 32 | i);
    std::memcpy(picture + i, &word, 8);
    checksum = checksum * 31 + word;
  }
  uint32_t complement = ~iteration;
  std::memcpy(picture, &iteration, 4);
  std::memcpy(picture + 4, &complement, 4);
  std::memcpy(picture + 8, &checksum, 8);
}

// The iteration a decoded picture claims, or nullopt when it is not exactly that picture.
std::optional<uint32_t> CheckPicture(const PageBuffer& picture) {
  if (picture.size() != kPictureBytes) return std::nullopt;
  uint32_t iteration = 0, complement = 0;
  uint64_t stored = 0, checksum = 0;
  std::memcpy(&iteration, picture.data(), 4);
  std::memcpy(&complement, picture.data() + 4, 4);
  std::memcpy(&stored, picture.data() + 8, 8);
  for (size_t i = 16; i < kPictureBytes; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, picture.data() + i, 8);
    checksum = checksum * 31 + word;
  }
  if (complement != ~iteration || checksum != stored) return std::nullopt;
  PageBuffer expected(kPictureBytes);
  FillPicture(expected.data(), iteration);
  if (std::memcmp(expected.data(), picture.data(), kPictureBytes) != 0) return std::nullopt;
  return iteration;
}

// The child: saves picture after picture until it is killed. It reports each iteration
// after Save() returns; the first report tells the parent it is running. The loop ends on
// its own after a while in case the parent is gone.
TEST(PreferencesCrashChild, DISABLED_SaveLoop) {
  const char* dir = std::getenv(kDirEnv);
  const char* fdText = std::getenv(kFdEnv);
  ASSERT_TRUE(dir && fdText) << "run by PreferencesCrash.KilledWhileSavingKeepsOneWholePicture";
  int fd = std::atoi(fdText);
  Log::SetQuiet(true);
  Preferences::Open(dir);
  auto iteration = static_cast<uint32_t>(Preferences::GetInt(kCounterKey, 0));
  PageBuffer picture(kPictureBytes);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    ++iteration;
    FillPicture(picture.data(), iteration);
    Preferences::SetString(kPictureKey, Base64Encode(picture.data(), picture.size()));
    Preferences::SetInt(kCounterKey, static_cast<int>(iteration));
    Preferences::Save();
    ASSERT_EQ(::write(fd, &iteration, sizeof iteration), static_cast<ssize_t>(sizeof iteration));
  }
}

struct Child {
  pid_t pid = -1;
  int reports = -1;  // read end of the report pipe
};

Child StartChild(const std::string& dir) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  // Everything the child needs is built before fork(): after it only exec-safe calls.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "COLORING_CRASH_CHILD_", 21) != 0) env.emplace_back(*e);
  env.push_back(std::string(kDirEnv) + "=" + dir);
  env.push_back(std::string(kFdEnv) + "=" + std::to_string(fds[1]));
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = "/proc/self/exe";
  std::string filter = "--gtest_filter=PreferencesCrashChild.DISABLED_SaveLoop";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
  int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(devNull, STDOUT_FILENO);
    ::fcntl(fds[1], F_SETFD, 0);  // the write end survives exec
    ::execve(exe.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ::close(devNull);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// Waits up to `timeoutMs` for one report; nullopt on time-out or end of pipe.
std::optional<uint32_t> ReadReport(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
  uint32_t value = 0;
  if (::read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return std::nullopt;
  return value;
}

TEST(PreferencesCrash, KilledWhileSavingKeepsOneWholePicture) {
  const char* ci = std::getenv("CI");
  const int trials = ci && std::string(ci) == "true" ? 50 : 10;
  storage_test::TempDir tmp;
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  RecordProperty("seed", static_cast<int>(seed));
  std::uniform_int_distribution<int> delayUs(0, 60'000);
  uint32_t previous = 0;

  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial) + ", seed " + std::to_string(seed));
    Child child = StartChild(tmp.path());
    ASSERT_GT(child.pid, 0);
    std::optional<uint32_t> started = ReadReport(child.reports, 20'000);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    uint32_t reported = started.value_or(0);
    while (auto more = ReadReport(child.reports, 5'000)) reported = *more;
    ::close(child.reports);
    ASSERT_TRUE(started) << "the child never reported its first save";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself: " << status;

    storage_test::RawDb raw(tmp / "preferences.db");
    ASSERT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    std::string counter = raw.Text("SELECT value FROM preferences WHERE key=?1", kCounterKey);
    std::string text = raw.Text("SELECT value FROM preferences WHERE key=?1", kPictureKey);
    ASSERT_EQ(text.size(), 3'145'728u);
    std::optional<PageBuffer> picture = Base64Decode(text);
    ASSERT_TRUE(picture) << "not base64";
    std::optional<uint32_t> stored = CheckPicture(*picture);
    ASSERT_TRUE(stored) << "a torn or foreign picture";
    EXPECT_EQ(counter, std::to_string(*stored)) << "picture and counter come from different saves";
    // Every save the child reported is durable; at most the one in flight went further.
    EXPECT_GE(*stored, reported);
    EXPECT_LE(*stored, reported + 1);
    EXPECT_GT(*stored, previous);
    previous = *stored;
  }
}

}  // namespace
}  // namespace platform
