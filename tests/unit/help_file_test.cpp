// The help file's reader: what it makes of good files, the reasons it gives
// for bad ones, the files it refuses to read at all, and the shipped help.
#include "help/help_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/headless/fixture.h"

namespace {

std::string file_of(const std::string& body) {
  return "OGLET-HELP 1\n" + body + "OGLET-HELP END\n";
}

// Joins a block's spans into one string, with brackets around those that lead to a topic. A broken
// link has target -1 and comes out bare. Nothing is put between spans, so a lost or doubled space
// at a link's edge shows in a comparison, but the lines of an example would run together.
std::string text_of(const help::Block& b) {
  std::string t;
  for (const help::Span& s : b.spans) t += s.target >= 0 ? "[" + s.text + "]" : s.text;
  return t;
}

TEST(HelpFile, ReadsTopicsBlocksAndLinks) {
  const std::string bytes = file_of(
      "; a comment\n"
      "# index: Contents\n"
      "Lines of a paragraph\n"
      "are joined, and a [link may\n"
      "run over](two) a line break.\n"
      "\n"
      "## A heading\n"
      "- one item\n"
      "  going on\n"
      "* another with \\[brackets] and (parentheses)\n"
      "| kept  as is [not a link]\n"
      "|\n"
      "| second line\n"
      "\r\n"
      "# two: Second topic\r\n"
      "Back to [the start](index).\r\n");
  help::HelpFile file;
  std::string error;
  ASSERT_TRUE(help::parse_help(bytes, file, error)) << error;
  ASSERT_EQ(file.topics.size(), 2u);
  // This is a position in `topics`, as the link targets below are, not an id.
  EXPECT_EQ(file.index, 0);
  const help::Topic& index = file.topics[0];
  EXPECT_EQ(index.title, "Contents");
  // One paragraph, one heading, two bullets and one example: the three lines that start with a bar
  // make a single block.
  ASSERT_EQ(index.blocks.size(), 5u);
  EXPECT_EQ(index.blocks[0].kind, help::BlockKind::paragraph);
  EXPECT_EQ(text_of(index.blocks[0]),
            "Lines of a paragraph are joined, and a [link may run over] a line break.");
  // Span 0 is the text before the link. The link names a topic that stands later in the file, so
  // links may point forward.
  EXPECT_EQ(index.blocks[0].spans[1].target, 1);
  EXPECT_EQ(index.blocks[1].kind, help::BlockKind::heading);
  EXPECT_EQ(index.blocks[2].kind, help::BlockKind::bullet);
  EXPECT_EQ(text_of(index.blocks[2]), "one item going on");
  EXPECT_EQ(text_of(index.blocks[3]), "another with [brackets] and (parentheses)");
  ASSERT_EQ(index.blocks[4].kind, help::BlockKind::example);
  // Each example line is a span of its own. The bar without text gives an empty span and does not
  // end the block, double spaces stay, and brackets start no link.
  ASSERT_EQ(index.blocks[4].spans.size(), 3u);
  EXPECT_EQ(index.blocks[4].spans[0].text, "kept  as is [not a link]");
  EXPECT_EQ(index.blocks[4].spans[1].text, "");
  EXPECT_EQ(text_of(file.topics[1].blocks[0]), "Back to [the start].");
  EXPECT_EQ(file.topics[1].blocks[0].spans[1].target, 0);
}

// A link to a topic the file lacks is its text alone: the rest of the file
// reads, and the build's check refuses it with its line.
TEST(HelpFile, ABrokenLinkIsPlainTextAndTheCheckRefusesIt) {
  help::HelpFile file;
  std::string error;
  ASSERT_TRUE(
      help::parse_help(file_of("# index: A\nSee [b](nowhere) or [a](index).\n"), file, error))
      << error;
  const help::Block& block = file.topics.at(0).blocks.at(0);
  // The spans are "See ", "b", " or ", "a" and ".": a broken link keeps its own span and is not
  // merged with the text around it.
  ASSERT_EQ(block.spans.size(), 5u);
  EXPECT_EQ(block.spans[1].text, "b");
  EXPECT_EQ(block.spans[1].target, -1);
  EXPECT_EQ(block.spans[1].broken, "nowhere");
  EXPECT_EQ(block.spans[2].text, " or ");
  EXPECT_EQ(block.spans[3].target, 0);
  EXPECT_FALSE(help::check_links(file, error));
  EXPECT_EQ(error, "line 3 links to \u201cnowhere\u201d, which is not a topic in it");
}

TEST(HelpFile, RefusesDamagedFilesWithTheirReason) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;  // a part of the message
  } cases[] = {
      {"empty", "", "not a help file"},
      {"other text", "[OGLET]\nTOPMOST=1\n", "not a help file"},
      {"binary", std::string("OGLET-HELP 1\n# index: A\nx\0y\nOGLET-HELP END\n", 40), "binary"},
      {"cut short", "OGLET-HELP 1\n# index: A\nSome text\n", "cut short"},
      {"no index", file_of("# start: A\nText\n"), "no topic with the id \u201cindex\u201d"},
      {"no topics", file_of(""), "no topics"},
      {"text first", file_of("Hello\n# index: A\n"), "line 2 holds text before the first topic"},
      {"twice", file_of("# index: A\n# index: B\n"), "line 3 starts a second topic"},
      {"bad id", file_of("# Index Page: A\n"), "line 2 starts a topic without a valid id"},
      {"no title", file_of("# index:\n"), "title is empty"},
      {"open bracket", file_of("# index: A\nA [bracket alone\n"),
       "\u201c[\u201d that starts no link"},
      {"bad link", file_of("# index: A\nA [](index)\n"), "not [text](topic-id)"},
      {"long line", file_of("# index: A\n" + std::string(5000, 'x') + "\n"), "line 3 is longer"},
      {"huge", std::string(help::kMaxFileBytes + 1, 'x'), "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    help::HelpFile file;
    std::string error;
    EXPECT_FALSE(help::parse_help(c.bytes, file, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(file.topics.empty()) << c.name;
  }
}

TEST(HelpFile, BoundsWhatAnyFileCanMake) {
  // Many topics, each of many short blocks, within the file size limit.
  std::string body;
  // The loop includes its limit, so it makes kMaxTopics + 1 topics besides the index. Their lines
  // are a few bytes each, which keeps the file far below the size limit and leaves the count as
  // the reason.
  for (size_t t = 0; t <= help::kMaxTopics; ++t) body += "# t" + std::to_string(t) + ": T\n";
  help::HelpFile file;
  std::string error;
  EXPECT_FALSE(help::parse_help(file_of("# index: I\n" + body), file, error));
  EXPECT_NE(error.find("more than 1000 topics"), std::string::npos) << error;

  std::string blocks = "# index: I\n";
  // Each bullet line is a block of its own, so four bytes a line are enough to pass the limit by
  // one.
  for (size_t b = 0; b <= help::kMaxBlocksPerTopic; ++b) blocks += "- x\n";
  EXPECT_FALSE(help::parse_help(file_of(blocks), file, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;

  // No blank line parts these 200 lines, so they join into one paragraph of over 20,000
  // characters, though each line is only 100 long.
  std::string paragraph = "# index: I\n";
  for (int i = 0; i < 200; ++i) paragraph += std::string(100, 'w') + "\n";
  EXPECT_FALSE(help::parse_help(file_of(paragraph), file, error));
  EXPECT_NE(error.find("paragraph longer than"), std::string::npos) << error;
}

TEST(HelpFile, ReadsOnlyRegularFilesOfBoundedSize) {
  fixture::TempDir dir;
  help::HelpFile file;
  std::string error;
  bool missing = false;
  EXPECT_FALSE(help::read_help_file(dir / "OGLET.HLP", file, error, missing));
  EXPECT_TRUE(missing);
  EXPECT_EQ(error, "it does not exist");

  EXPECT_FALSE(help::read_help_file(dir.path(), file, error, missing));
  // The call before left `missing` true, so this also shows that a later call clears it.
  EXPECT_FALSE(missing);
  EXPECT_EQ(error, "it is a folder");

  // A FIFO without a writer would block an ordinary open.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(help::read_help_file(dir / "fifo", file, error, missing));
  EXPECT_EQ(error, "it is not a file");

  // These bytes lack the opening line too, so the message shows that the size is judged before the
  // content.
  fixture::write_file(dir / "big", std::string(help::kMaxFileBytes + 10, '\n'));
  EXPECT_FALSE(help::read_help_file(dir / "big", file, error, missing));
  EXPECT_NE(error.find("larger"), std::string::npos);

  fixture::write_file(dir / "good", file_of("# index: I\nHello.\n"));
  EXPECT_TRUE(help::read_help_file(dir / "good", file, error, missing)) << error;
  EXPECT_EQ(file.topics.size(), 1u);
}

// The help that ships: it reads, and every topic can be reached from the
// index by following links.
TEST(HelpFile, ShippedHelpReachesEveryTopicFromTheIndex) {
  help::HelpFile file;
  std::string error;
  bool missing = false;
  ASSERT_TRUE(
      help::read_help_file(OGLET_SOURCE_DIR "/resources/help/oglet.help.txt", file, error, missing))
      << error;
  std::set<int> seen{file.index};
  std::vector<int> todo{file.index};
  while (!todo.empty()) {
    int t = todo.back();
    todo.pop_back();
    for (const help::Block& b : file.topics[size_t(t)].blocks)
      for (const help::Span& s : b.spans)
        if (s.target >= 0 && seen.insert(s.target).second) todo.push_back(s.target);
  }
  EXPECT_EQ(seen.size(), file.topics.size());
  // Every settings key the program reads has a bullet of its own that tells
  // what it means: the keys as settings.h names them, so a new key needs its
  // words here.
  const std::string header = fixture::read_file(OGLET_SOURCE_DIR "/settings/settings.h");
  std::set<std::string> keys;
  // The header is searched as text, so a key counts only if its declaration is spelled exactly
  // this way. Its value is what stands between the next two quotes.
  for (size_t at = header.find("constexpr const char* kKey"); at != std::string::npos;
       at = header.find("constexpr const char* kKey", at + 1)) {
    const size_t open = header.find('"', at), close = header.find('"', open + 1);
    std::string key = header.substr(open + 1, close - open - 1);
    // A numbered key is looked up by its first number: a value of EYESNAME%d would become
    // EYESNAME0.
    if (const size_t format = key.find("%d"); format != std::string::npos)
      key.replace(format, 2, "0");
    keys.insert(key);
  }
  // Guards the scan itself. If the declarations were spelled differently, `keys` could be empty
  // and the loop below would pass without checking anything.
  for (const char* key : {"TIMER_RATE", "SENSITIVITY", "TOPMOST", "LAST_X", "LAST_Y", "LASTEYES",
                          "NUMEYES", "EYESNAME0", "LIBRARY", "RESOURCE", "FLAGS", "MOREFLAGS"})
    EXPECT_TRUE(keys.count(key)) << key << " is not among settings.h's keys";
  const help::Topic& settings = file.topics[size_t(file.find("settings"))];
  for (const std::string& key : keys) {
    bool described = false;
    for (const help::Block& b : settings.blocks) {
      const std::string text = text_of(b);
      // Only the part before the first colon counts, so a bullet that mentions a key just in its
      // explanation does not describe it. One bullet may name several keys there.
      described |= b.kind == help::BlockKind::bullet &&
                   text.substr(0, text.find(':')).find(key) != std::string::npos;
    }
    EXPECT_TRUE(described) << key;
  }
}

}  // namespace
