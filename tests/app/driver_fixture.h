// Runs the game binary headless on a script and collects what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

class GameRunTest : public ::testing::Test {
 protected:
  struct RunResult {
    int status = -1;
    std::string out, err;
  };

  // Runs a shell command: its exit status (-1 if it did not exit) and standard output.
  static RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("game-run-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The script runs with its own data folder (a "data-dir" line is put first).
  RunResult Run(const std::string& script, const std::string& extraArgs = "") {
    const auto file = dir / "script.txt";
    std::ofstream(file) << "data-dir " << (dir / "data").string() << "\n" << script;
    const auto errFile = dir / "stderr.txt";
    std::filesystem::remove(errFile);  // no output of an earlier run if this one does not start
    RunResult r = RunCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                             COLORING_BOOK_BIN + "' --headless --script '" + file.string() + "' " +
                             extraArgs + " 2>'" + errFile.string() + "'");
    r.err = ReadText(errFile);
    return r;
  }

  // The output lines, in order.
  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static std::string ReadText(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  static std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  std::filesystem::path dir;
};
