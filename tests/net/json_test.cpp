// The JSON reader: records filled by exact field name, wrong types left empty, and documents
// over the size or depth caps refused before parsing (so nothing deep reaches the library).
#include <gmock/gmock.h>

#include "net_fixture.h"
#include "platform/net/json_reader.h"
#include "platform/net/remote_text.h"

namespace nettest {
namespace {

using platform::Field;
using platform::JsonHelper;

// Field ties a JSON key to a member, and JsonFields lists those pairs for the reader. The member
// defaults are what a field still holds after its key is missing or its value has the wrong type,
// so the tests below compare against "", 0 and false.
struct Entry {
  std::string Name, IconUrl;
  int rank = 0;
  bool featured = false;
  double score = 0;
  static auto JsonFields() {
    return std::tuple{Field("Name", &Entry::Name), Field("IconUrl", &Entry::IconUrl),
                      Field("rank", &Entry::rank), Field("featured", &Entry::featured),
                      Field("score", &Entry::score)};
  }
};

// Holds one field of each shape the reader has to fill here: a string, a nested record, an array
// of records and an array of strings.
struct Catalog {
  std::string title;
  Entry top;
  std::vector<Entry> allgames;
  std::vector<std::string> tags;
  static auto JsonFields() {
    return std::tuple{Field("title", &Catalog::title), Field("top", &Catalog::top),
                      Field("allgames", &Catalog::allgames), Field("tags", &Catalog::tags)};
  }
};

// Gives `depth` opening brackets and then as many closing ones, so the text is twice `depth` bytes
// long: Nested(100'000) is 200,000 bytes. The count comes first in each std::string constructor.
std::string Nested(size_t depth, char open = '[', char close = ']') {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonReader, FillsRecordsByExactName) {
  // "unknown" has no matching Field, so its nested value must be passed over without failing the
  // document or disturbing the fields after it.
  auto c = JsonHelper::FromJson<Catalog>(R"({
    "title": "More games", "unknown": {"deep": [1, 2, 3]},
    "top": {"Name": "Top", "rank": 1, "featured": true, "score": 4.5},
    "allgames": [{"Name": "A", "IconUrl": "http://x/a.png", "rank": 2},
                 {"name": "lower-case key", "Rank": 9, "IconUrl": "http://x/b.png"}],
    "tags": ["new", "free"]})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->title, "More games");
  EXPECT_EQ(c->top.Name, "Top");
  EXPECT_EQ(c->top.rank, 1);
  EXPECT_TRUE(c->top.featured);
  EXPECT_DOUBLE_EQ(c->top.score, 4.5);
  // An assertion, because the lines below index the vector and would read past its end if an
  // element were missing.
  ASSERT_EQ(c->allgames.size(), 2u);
  EXPECT_EQ(c->allgames[0].Name, "A");
  EXPECT_EQ(c->allgames[0].rank, 2);
  EXPECT_EQ(c->allgames[1].Name, "");  // "name" is not "Name"
  // "Rank" differs from "rank" in one letter's case, so its 9 is not taken and the default stays.
  EXPECT_EQ(c->allgames[1].rank, 0);
  EXPECT_EQ(c->allgames[1].IconUrl, "http://x/b.png");
  EXPECT_THAT(c->tags, ::testing::ElementsAre("new", "free"));
}

// A wrong value costs its own field and nothing more: the document still gives a record, and good
// values beside the bad one are kept.
TEST(JsonReader, AValueOfTheWrongTypeLeavesItsFieldEmpty) {
  struct Case {
    const char* json;
    Entry expected;
  };
  // The rank cases sit at the edges of int: 2147483648 is one above the maximum and leaves 0,
  // while -2147483648 is the minimum and is kept. The 20-digit value is 2^64 - 1, too large even
  // for a signed 64-bit integer. A whole number is accepted for a double (score 7), but 3.0 is not
  // accepted for an int. An expected value of {} is a default Entry.
  const Case cases[] = {
      {R"({"Name": 5, "rank": "7", "featured": 1, "score": "2"})", {}},
      {R"({"Name": null, "rank": null, "featured": null, "score": null})", {}},
      {R"({"Name": ["A"], "rank": {"v": 1}, "featured": "true"})", {}},
      {R"({"rank": 3.5})", {}},
      {R"({"rank": 3.0})", {}},  // integers only
      {R"({"rank": 2147483648})", {}},
      {R"({"rank": 18446744073709551615})", {}},
      {R"({"rank": -2147483648, "score": 7})", {"", "", -2147483647 - 1, false, 7}},
      {R"({"Name": "\u00e9t\u00e9", "featured": false})", {"\xc3\xa9t\xc3\xa9", "", 0, false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto e = JsonHelper::FromJson<Entry>(c.json);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name, c.expected.Name);
    EXPECT_EQ(e->rank, c.expected.rank);
    EXPECT_EQ(e->featured, c.expected.featured);
    // Exact comparison is fine for this double because the expected scores, 0 and 7, have exact
    // binary forms.
    EXPECT_EQ(e->score, c.expected.score);
  }
  // A record or an array given something else stays empty too.
  auto c =
      JsonHelper::FromJson<Catalog>(R"({"top": "x", "allgames": {"Name": "A"}, "tags": [1, "b", null]})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->top.Name, "");
  // A lone object is not taken as a list of one.
  EXPECT_TRUE(c->allgames.empty());
  // A wrong element keeps its place as an empty string instead of being dropped, so three elements
  // in give three out and later positions do not shift.
  EXPECT_THAT(c->tags, ::testing::ElementsAre("", "b", ""));
}

// A refusal is an empty optional plus a log line giving the reason. Checking the reason shows
// which test stopped the text: 100,000 unclosed braces are reported as too deep, not as broken
// JSON, so depth is judged before parsing.
TEST(JsonReader, RefusesWhatIsNotAnObjectOrIsOverTheCaps) {
  platform::Log::SetQuiet(true);
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  // The outer object is a level of its own, so Nested(64) inside it makes 65. The oversized title
  // is 2^20 characters plus 12 bytes of JSON around it, just past 1 MiB. The NUL case passes its
  // length, 13 bytes of object, the NUL and 4 of "junk", because a string built from the bare
  // literal would stop at the NUL.
  const Case cases[] = {
      {"empty", "", "not a JSON document"},
      {"html", "<html><body>Not Found</body></html>", "not a JSON document"},
      {"truncated", R"({"title": "x)", "not a JSON document"},
      {"an array", "[1, 2]", "not an object"},
      {"a string", "\"x\"", "not an object"},
      {"65 levels", "{\"a\":" + Nested(64) + "}", "nested deeper than 64"},
      {"100 000 levels", Nested(100'000), "nested deeper than 64"},
      {"100 000 objects", std::string(100'000, '{'), "nested deeper than 64"},
      {"over 1 MiB", "{\"title\":\"" + std::string(1 << 20, 'x') + "\"}", "refused a document of"},
      // nlohmann-json would end the text at the NUL and read the object before it.
      {"a NUL byte", std::string("{\"title\":\"x\"}\0junk", 18), "not a JSON document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the last captured line can't be one left by the case before.
    platform::Log::ClearCaptured();
    EXPECT_FALSE(JsonHelper::FromJson<Catalog>(c.text));
    // Must stop here when nothing was logged: back() on an empty container is undefined.
    ASSERT_FALSE(platform::Log::captured().empty());
    EXPECT_THAT(platform::Log::captured().back(), ::testing::HasSubstr(c.logged));
  }
  // At the limits: 64 levels, and brackets inside strings (with escaped quotes) do not count.
  EXPECT_TRUE(JsonHelper::FromJson<Catalog>("{\"a\":" + Nested(63) + "}"));
  // The title holds 204 opening brackets after an escaped quote. A depth count that took \" for
  // the end of the string would see them as nesting and refuse the text at 65.
  auto c = JsonHelper::FromJson<Catalog>(R"({"title": "\"[[[[)" + std::string(200, '[') + R"("})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->title, "\"[[[[" + std::string(200, '['));
}

// GetArray returns a plain vector, so refused text and an empty array look the same to the caller.
// For the depth limit, 62 levels inside an object inside an array make exactly 64, and that must
// still be read.
TEST(JsonReader, GetArrayReadsATopLevelArrayOfRecords) {
  auto games = JsonHelper::GetArray<Entry>(R"([{"Name": "A", "rank": 1}, {"Name": "B"}, 7])");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].Name, "A");
  EXPECT_EQ(games[0].rank, 1);
  EXPECT_EQ(games[1].Name, "B");
  EXPECT_EQ(games[2].Name, "");  // an element of the wrong type is an empty record
  // The caller's text may use the full depth; the wrapper's level is not counted against it.
  EXPECT_EQ(JsonHelper::GetArray<Entry>("[{\"x\":" + Nested(62) + "}]").size(), 1u);
  // Apart from "[]", which is valid but has no elements, these texts are refused. "[1]}{" is there
  // because wrapping it gives {"data":[1]}{}, where the brackets balance but there are two
  // documents. The last text is over the size cap by its own four bytes of quotes and brackets.
  for (const std::string& text : {std::string("{\"Name\": \"A\"}"), std::string("5"), std::string(""),
                                  std::string("[]"), std::string("<html></html>"), std::string("[1]}{"),
                                  Nested(100'000), "[\"" + std::string(1 << 20, 'x') + "\"]"}) {
    // Two of the texts are 200,000 bytes and over 1 MiB long, so the trace shows just the start.
    SCOPED_TRACE(text.substr(0, 40));
    auto got = JsonHelper::GetArray<Entry>(text);
    EXPECT_TRUE(got.empty());
  }
}

// GetArray reads only text that is exactly one JSON array: text that would become a
// different document once wrapped as {"data":TEXT} gives nothing.
TEST(JsonReader, GetArrayTakesOnlyExactlyOneArray) {
  platform::Log::SetQuiet(true);
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // Wrapped, [1],"data":[{"Name":"x"}] becomes {"data":[1],"data":[{"Name":"x"}]}, a well-formed
  // object with a repeated key from which "x" could be read. The case ending in "z":[] also starts
  // and ends with square brackets, so looking at the first and last characters is not enough to
  // tell one array from several values.
  const Case cases[] = {
      {R"([{"Name":"A"},{"Name":"B"}])", {"A", "B"}},
      {" \n\t[{\"Name\":\"A\"}]\r\n ", {"A"}},  // white space around one array is still one array
      {"[]", {}},
      {R"([1],"data":[{"Name":"x"}])", {}},
      {R"([],"data":[{"Name":"x"}])", {}},
      {R"(1,"data":[{"Name":"x"}])", {}},
      {R"("a","data":[{"Name":"x"}])", {}},
      {R"(null,"data":[{"Name":"x"}])", {}},
      {R"([{"Name":"A"}],"data":[{"Name":"x"}],"z":[])", {}},
      {R"([{"Name":"A"}]} {"data":[{"Name":"x"}])", {}},
      {R"([{"Name":"A"}][{"Name":"B"}])", {}},
      {R"({"data":[{"Name":"x"}]})", {}},
      {R"("[{\"Name\":\"x\"}]")", {}},
      {R"([{"Name":"A"})", {}},
      {"[{\"Name\":\"A\"}] // trailing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> names;
    for (const Entry& e : JsonHelper::GetArray<Entry>(c.text)) names.push_back(e.Name);
    EXPECT_EQ(names, c.names);
  }
  // The 29 bytes are a complete 14-byte array, the NUL and 14 more. Stopping at the NUL would
  // return "A", so an empty result shows that the whole length is looked at.
  EXPECT_TRUE(JsonHelper::GetArray<Entry>(std::string("[{\"Name\":\"A\"}]\0,{\"Name\":\"B\"}]", 29)).empty());
}

// The cap counts characters, not bytes, and includes the ellipsis that replaces the cut tail: 41
// letters at a cap of 40 give 39 letters and the ellipsis, while exactly 40 are left alone.
TEST(RemoteText, NamesAreCutOnACharacterBoundary) {
  using platform::CutToCharacters;
  // These take two, three and four bytes in UTF-8, and the ellipsis takes three, so a cut made by
  // bytes would show up as a wrong length or a broken character.
  const std::string e = "\xc3\xa9", snowman = "\xe2\x98\x83", clef = "\xf0\x9d\x84\x9e",
                    dots = "\xe2\x80\xa6";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    size_t maxChars;
    std::string kept;
  };
  // "ab" and five snowmen are seven characters; a cap of 4 keeps three and adds the ellipsis. A
  // cap of 1 has room for the ellipsis alone, and 0 gives nothing. For 1000 stray bytes at a cap
  // of 3, two characters of four bytes each are kept, hence the 8. The literal "\xc3" is closed
  // before "aa" because those letters are hex digits and would join the escape.
  const Case cases[] = {
      {"", 40, ""},
      {"Ocean Friends", 40, "Ocean Friends"},
      {std::string(40, 'a'), 40, std::string(40, 'a')},
      {std::string(41, 'a'), 40, std::string(39, 'a') + dots},
      {times(e, 40), 40, times(e, 40)},
      {times(e, 41), 40, times(e, 39) + dots},
      {std::string("ab") + times(snowman, 5), 4, std::string("ab") + snowman + dots},
      {times(clef, 3), 2, clef + dots},
      {"abc", 1, dots},
      {"abc", 0, ""},
      // Bytes that are not UTF-8 still count: a stray continuation byte is a character, and
      // a character has at most four bytes.
      {std::string(1000, '\x80'), 3, std::string(8, '\x80') + dots},
      {std::string("\xc3") + std::string(10, 'a'), 4,
       std::string("\xc3"
                   "aa") +
           dots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.substr(0, 20) << " / " << c.maxChars);
    EXPECT_EQ(CutToCharacters(c.text, c.maxChars), c.kept);
  }
}

// Addresses and identifiers over the cap become empty instead of being shortened, since a
// shortened one would name something else. Names and descriptions are cut instead.
TEST(RemoteText, AddressesAndIdentifiersOverTheirCapsAreRefused) {
  using platform::RemoteText;
  using platform::TidyRemoteText;
  const std::string base = "https://store.example.org/";
  // Pads the base to exactly kMaxUrlBytes, so the next two checks sit on the limit and one byte
  // past it.
  const std::string atCap = base + std::string(platform::kMaxUrlBytes - base.size(), 'a');
  EXPECT_EQ(TidyRemoteText(atCap, RemoteText::Url), atCap);
  EXPECT_EQ(TidyRemoteText(atCap + "a", RemoteText::Url), "");
  EXPECT_EQ(TidyRemoteText(std::string(256, 'i'), RemoteText::Identifier), std::string(256, 'i'));
  EXPECT_EQ(TidyRemoteText(std::string(257, 'i'), RemoteText::Identifier), "");
  EXPECT_EQ(TidyRemoteText(std::string(5000, 'p'), RemoteText::Plain), std::string(5000, 'p'));
  // The outer cut allows 500 characters and would leave 500 letters unchanged, so the 159 letters
  // and ellipsis can only come from the Description cap of 160.
  EXPECT_EQ(platform::CutToCharacters(TidyRemoteText(std::string(500, 'd'), RemoteText::Description), 500),
            std::string(159, 'd') + "\xe2\x80\xa6");
}

// Fields that name their kind are tidied as they are read, in records, in arrays of records
// and in arrays of strings; any array gives at most its first 100 elements.
TEST(JsonReader, RecordsFromAServerAreTidiedAsTheyAreRead) {
  using platform::RemoteText;
  struct Game {
    std::string Name, StoreUrl, Note;
    static auto JsonFields() {
      return std::tuple{Field("Name", &Game::Name, RemoteText::Name),
                        Field("StoreUrl", &Game::StoreUrl, RemoteText::Url), Field("Note", &Game::Note)};
    }
  };
  // The kind given for "tags" applies to each string in the array. "ranks" names no kind, yet it
  // is held to 100 elements as well.
  struct List {
    std::vector<Game> games;
    std::vector<std::string> tags;
    std::vector<int> ranks;
    static auto JsonFields() {
      return std::tuple{Field("games", &List::games), Field("tags", &List::tags, RemoteText::Name),
                        Field("ranks", &List::ranks)};
    }
  };
  const std::string longName(5000, 'n');
  std::string longUrl = "https://a.example.org/";
  longUrl.append(3000, 'u');
  std::string doc = R"({"games":[{"Name":")" + longName + R"(","StoreUrl":")" + longUrl + R"(","Note":")" +
                    longName + R"("})";
  // Adds entries 1 to 9,999 after the long one, each named after its index, so games[99] being
  // "g99" shows that the first 100 were kept in order. At 17 bytes or fewer each they come to
  // about 170 KB, which keeps the document under the 1 MiB cap.
  for (int i = 1; i < 10'000; ++i) doc += R"(,{"Name":"g)" + std::to_string(i) + R"("})";
  doc += R"(],"tags":[")" + longName + R"(","free"],"ranks":[)";
  // Writes 0 to 149 with a comma before each number except the first. Each value equals its index,
  // so a wrong choice of 100 would show at ranks[99].
  for (int i = 0; i < 150; ++i) doc.append(i ? "," : "").append(std::to_string(i));
  doc += "]}";
  auto list = JsonHelper::FromJson<List>(doc);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->games.size(), 100u);
  EXPECT_EQ(list->games[0].Name, std::string(39, 'n') + "\xe2\x80\xa6");
  EXPECT_EQ(list->games[0].StoreUrl, "");
  EXPECT_EQ(list->games[0].Note, longName);  // a plain field is kept as it came
  EXPECT_EQ(list->games[99].Name, "g99");
  EXPECT_THAT(list->tags, ::testing::ElementsAre(std::string(39, 'n') + "\xe2\x80\xa6", "free"));
  ASSERT_EQ(list->ranks.size(), 100u);
  EXPECT_EQ(list->ranks[99], 99);
  // The same through GetArray.
  std::string array = "[";
  // Each element is about 72 bytes, so 10,000 of them are roughly 720 KB and pass the size cap; it
  // is the element cap that leaves 100. The 60-letter names are over the 40-character limit.
  for (int i = 0; i < 10'000; ++i)
    array.append(i ? "," : "").append(R"({"Name":")").append(60, 'n').append(R"("})");
  auto games = JsonHelper::GetArray<Game>(array + "]");
  ASSERT_EQ(games.size(), 100u);
  EXPECT_EQ(games[42].Name, std::string(39, 'n') + "\xe2\x80\xa6");
}

// The same reader on documents that arrive over HTTP.
class ServedJson : public NetTest {};

TEST_F(ServedJson, DocumentsFromAServer) {
  LoopbackServer server;
  const std::string deep = Nested(100'000);
  server.routes().Get("/good", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"title": "T", "allgames": [{"Name": "A", "IconUrl": "http://127.0.0.1/a.png"}]})",
                    "application/json");
  });
  server.routes().Get("/types", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"title": 1, "allgames": [{"Name": false, "rank": "x"}, {"IconUrl": "u"}]})",
                    "application/json");
  });
  server.routes().Get("/deep", [&deep](const httplib::Request&, httplib::Response& res) {
    res.set_content(deep, "application/json");
  });
  server.routes().Get("/404", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html>Not Found</html>", "text/html");
  });
  // The routes are registered before this because the server thread begins to answer here.
  server.Start();

  Outcome good = Await(platform::Http::Get(server.Url("/good")));
  ExpectOrderly(good);
  auto c = JsonHelper::FromJson<Catalog>(good.request->body());
  ASSERT_TRUE(c);
  ASSERT_EQ(c->allgames.size(), 1u);
  EXPECT_EQ(c->allgames[0].IconUrl, "http://127.0.0.1/a.png");

  Outcome types = Await(platform::Http::Get(server.Url("/types")));
  ExpectOrderly(types);
  // Assigning replaces the whole earlier result, so the empty title below can't be confused with
  // the "T" from the first document.
  c = JsonHelper::FromJson<Catalog>(types.request->body());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->title, "");
  ASSERT_EQ(c->allgames.size(), 2u);
  EXPECT_EQ(c->allgames[0].Name, "");
  EXPECT_EQ(c->allgames[0].rank, 0);
  EXPECT_EQ(c->allgames[1].IconUrl, "u");

  Outcome deepRun = Await(platform::Http::Get(server.Url("/deep")));
  Report("GET /deep (100 000 levels)", deepRun);
  ExpectOrderly(deepRun);
  // The body arrives whole, 100,000 opening and 100,000 closing brackets, so the refusals below
  // are the reader's doing and not a transfer cut short.
  EXPECT_EQ(deepRun.request->body().size(), 200'000u);
  EXPECT_FALSE(JsonHelper::FromJson<Catalog>(deepRun.request->body()));
  EXPECT_TRUE(JsonHelper::GetArray<Entry>(deepRun.request->body()).empty());
  EXPECT_TRUE(Logged("nested deeper than 64"));

  Outcome notFound = Await(platform::Http::Get(server.Url("/404")));
  ExpectOrderly(notFound);
  EXPECT_EQ(notFound.request->status(), 404);
  // The reader is given the body alone and never sees the 404; the HTML is refused because it is
  // not JSON.
  EXPECT_FALSE(JsonHelper::FromJson<Catalog>(notFound.request->body()));
}

}  // namespace
}  // namespace nettest
