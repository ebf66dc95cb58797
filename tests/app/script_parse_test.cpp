// Reading a script into its command lines, with no game running.
#include "app/script_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<int, std::vector<std::string>>>;

// Flattens the parser's result into pairs of line number and words, so that a whole script can be
// compared with its table entry in one step.
Lines Read(std::string_view text) {
  Lines out;
  for (const app::ScriptLine& l : app::ParseScript(text)) out.emplace_back(l.number, l.words);
  return out;
}

TEST(ParseScript, WordsCommentsAndLineNumbers) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // The NUL case passes its length, 6, because a string built from the bare literal would end at
  // the NUL.
  const Case cases[] = {
      {"", {}},
      {"\n\n   \n\t\n", {}},
      {"frames 1", {{1, {"frames", "1"}}}},
      {"# only a comment\nframes 2\n", {{2, {"frames", "2"}}}},
      {"scene PaintScene # load it\n\n  call   DrawLine\t0 0  5 5  \n",
       {{1, {"scene", "PaintScene"}}, {3, {"call", "DrawLine", "0", "0", "5", "5"}}}},
      {"frames 1\r\nframes 2\r\n", {{1, {"frames", "1"}}, {2, {"frames", "2"}}}},  // Windows line ends
      {"get a#b\n", {{1, {"get", "a"}}}},                                          // '#' cuts mid-word
      {"a\v\fb\n#\n\nc", {{1, {"a", "b"}}, {4, {"c"}}}},
      {std::string("x\0y z\n", 6), {{1, {std::string("x\0y", 3), "z"}}}},  // NUL is no white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read(c.text), c.lines);
  }
}

}  // namespace
