// Search in a help file: folding for case and accents, the topics a query
// finds and their order, the line each result shows with its words, and
// a long line cut around its first word.
#include <gtest/gtest.h>

#include "help/search.h"

namespace {

using help::Hit;

TEST(HelpSearch, FoldsCaseAndTheAccentsOfLatinLetters) {
  // Some literals are split after an escape because a hex escape takes in all the hex digits that
  // follow: without the split, the "e" after \x9F would become part of the number.
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Eyes", "eyes"},
      {"\xC3\x89t\xC3\xA9", "ete"},  // Été
      {"Stra\xC3\x9F"
       "e",
       "strasse"},                    // Straße
      {"\xC3\x86r\xC3\xB8", "aero"},  // Ærø
      {"\xC5\x92uvre \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "oeuvre lodz"},                               // Œuvre Łódź
      {"e\xCC\x81t\xC3\xA9", "ete"},                 // a combining accent
      {"\xE9t\xE9", "ete"},                          // Windows-1252 bytes
      {"don\xE2\x80\x99t, (stop)!", "don t stop "},  // punctuation separates
      {"OGLET.INI  LAST_X", "oglet ini last x"},
      {"\xCE\xA9mega", "\xCE\xA9mega"},  // other letters stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(help::fold(c.text).text, c.folded);
  }
  // The words come out folded, in the order first typed, and the second "owl" is dropped.
  EXPECT_EQ(help::query_words("  Owl, EYE owl "), (std::vector<std::string>{"owl", "eye"}));
  EXPECT_TRUE(help::query_words(" ,;- ").empty());
  // A word found in folded text is found in the text's own bytes, as
  // far as the query's word goes.
  EXPECT_EQ(help::find_words("A drink. Stra\xC3\x9F"
                             "e and \xC3\x86THER.",
                             {"strasse", "aeth"}),
            (std::vector<Hit>{{9, 16}, {21, 25}}));
  // The query ends halfway through the "ss" that the sharp s folds to. The hit still covers both
  // bytes of that letter, 4 and 5, so a character is never split.
  EXPECT_EQ(help::find_words("Stra\xC3\x9F"
                             "e",
                             {"stras"}),
            (std::vector<Hit>{{0, 6}}));
}

// The expected results depend on the order of these topics, on which words stand in titles,
// headings or text, and on byte positions, so an edit here can change several cases below.
const char kFile[] =
    "OGLET-HELP 1\n"
    "# index: Index\n"
    "Start here. See [Owls](owls).\n"
    "# owls: Owls at night\n"
    "The owl's eyes are large.\n"
    "## Feathers\n"
    "Soft feathers.\n"
    "# cafe: Caf\xC3\xA9 au lait\n"
    "A drink. Stra\xC3\x9F"
    "e and \xC3\x86THER.\n"
    "\n"
    "| first example line\n"
    "| EXAMPLE LINE with eyes\n"
    "# eyes: Eyes\n"
    "## Owls too\n"
    "Some owls, some eyes.\n"
    "# body: Plain\n"
    "Nothing about birds until the end: an owl and an eye.\n"
    "OGLET-HELP END\n";

TEST(HelpSearch, FindsTheTopicsThatHoldEveryWordTitlesFirst) {
  help::HelpFile file;
  std::string error;
  ASSERT_TRUE(help::parse_help(kFile, file, error)) << error;
  help::SearchIndex index;
  index.build(file);
  using P = help::Place;
  // The topics are compared for the whole result, but the fields from `place` on describe only the
  // first one found.
  struct Case {
    const char* what;
    const char* query;
    std::vector<const char*> topics;  // in the order found
    // The first result's line, place and hits.
    P place;
    // -1 means that the title itself is the line shown, as for "cafe", which no block of its topic
    // holds. A title match can still show a block: "OWL" gives the first paragraph of "owls".
    int block;
    int line;
    const char* text;
    std::vector<Hit> hits;
  };
  // For "owl eye", the topic "eyes" leads because its title and a heading hold the words between
  // them, while "owls" has "eye" only in its text. "index" has no "eye" and drops out.
  const std::vector<Case> cases = {
      {"titles, then headings, then body text, each in the file's order",
       "OWL",
       {"owls", "eyes", "index", "body"},
       P::title,
       0,
       0,
       "The owl's eyes are large.",
       {{4, 7}}},
      {"a word's start finds it", "fea", {"owls"}, P::heading, 1, 0, "Feathers", {{0, 3}}},
      {"accents in the text", "cafe", {"cafe"}, P::title, -1, 0, "Caf\xC3\xA9 au lait", {{0, 5}}},
      {"accents in the query",
       "CAF\xC3\x89",
       {"cafe"},
       P::title,
       -1,
       0,
       "Caf\xC3\xA9 au lait",
       {{0, 5}}},
      {"\xC3\x9F is ss",
       "strasse",
       {"cafe"},
       P::body,
       0,
       0,
       "A drink. Stra\xC3\x9F"
       "e and \xC3\x86THER.",
       {{9, 16}}},
      {"several words: every one, the line that holds them all",
       "owl eye",
       {"eyes", "owls", "body"},
       P::heading,
       1,
       0,
       "Some owls, some eyes.",
       {{5, 8}, {16, 19}}},
      {"an example's own line",
       "example eyes",
       {"cafe"},
       P::body,
       1,
       1,
       "EXAMPLE LINE with eyes",
       {{0, 7}, {18, 22}}},
      {"a word no topic holds", "owl zebra", {}, P::body, 0, 0, "", {}},
      {"no word at all", " -- ", {}, P::body, 0, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<help::SearchResult> found = index.search(c.query);
    std::vector<std::string> ids, want(c.topics.begin(), c.topics.end());
    for (const help::SearchResult& r : found) ids.push_back(file.topics[size_t(r.topic)].id);
    EXPECT_EQ(ids, want);
    // An unexpected empty result has already failed the comparison above; this keeps found[0] from
    // being read when there is none.
    if (found.empty()) continue;
    EXPECT_EQ(found[0].place, c.place);
    EXPECT_EQ(found[0].block, c.block);
    EXPECT_EQ(found[0].line, c.line);
    EXPECT_EQ(found[0].text, c.text);
    EXPECT_EQ(found[0].hits, c.hits);
  }
}

TEST(HelpSearch, ALongLineIsCutAroundItsFirstWord) {
  std::string text;
  // The thirty words take 200 bytes, so "needle" starts far past the 60 asked for and the front
  // has to be cut.
  for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
  text += "needle and more words after it to the end of the line";
  const std::vector<Hit> hits = help::find_words(text, {"needle"});
  ASSERT_EQ(hits.size(), 1u);
  const help::Excerpt e = help::excerpt(text, hits, 60);
  ASSERT_EQ(e.hits.size(), 1u);
  // The excerpt's hits count from the start of its own text, not from that of the full line.
  EXPECT_EQ(e.text.substr(e.hits[0].begin, e.hits[0].end - e.hits[0].begin), "needle");
  EXPECT_EQ(e.text.rfind("\xE2\x80\xA6", 0), 0u) << "marked where it was cut: " << e.text;
  // The 6 extra bytes leave room for an ellipsis of three bytes at each end.
  EXPECT_LE(e.text.size(), 60u + 6);
  // The space after "word1" keeps "word10" to "word19" from matching.
  EXPECT_EQ(e.text.find("word1 "), std::string::npos);
  // A short line stays whole.
  EXPECT_EQ(help::excerpt("short needle", {{6, 12}}, 60).text, "short needle");
}

}  // namespace
