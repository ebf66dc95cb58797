// Runs the game binary headless on a script in a private folder (end-to-end tests).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace apptest {

// Each test gets a folder of its own, and Run writes the script there, starts the binary through
// the shell and returns its exit status with the text of both output streams; runs within one test
// share the "data" folder, so a later run finds what an earlier one stored.
struct GameRun {
  int status = -1;
  std::string out, err;
};

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("game-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The script runs after a "data-dir" line for this test's own store.
  GameRun Run(const std::string& script) {
    const auto file = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(file) << "data-dir " << (dir / "data").string() << "\n" << script;
    const auto errFile = dir / "stderr.txt";
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + COLORING_BOOK_BIN +
                            "' --headless --script '" + file.string() + "' 2>'" + errFile.string() + "'";
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = pclose(pipe);
    // Without a normal exit there is no exit code to read, so the status is -1, as when popen
    // fails.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::stringstream ss;
    ss << std::ifstream(errFile).rdbuf();
    r.err = ss.str();
    return r;
  }

  std::filesystem::path dir;
};

}  // namespace apptest
