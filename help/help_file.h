// help_file.h: the help file, as the viewer shows it, and its reader.
//
// A help file is plain text (docs/help-format.md describes it): topics, each
// with an id and a title, holding headings, paragraphs and bullet items
// whose text may carry links to other topics. The reader takes any bytes and
// either gives the whole file, checked (an index topic exists; a link that
// leads to no topic is kept as plain text and listed, for the build's
// check to refuse), or refuses it with a reason that can be shown to the
// user as it stands. It reads in one pass over the bytes, with every count
// bounded, so no file can make it loop, take long or grow without bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace help {

// Limits that no real help file comes near.
constexpr size_t kMaxFileBytes = size_t(1) << 20;
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxTopics = 1000;
constexpr size_t kMaxBlocksPerTopic = 2000;
constexpr size_t kMaxBlockBytes = 16384;
constexpr size_t kMaxIdBytes = 40;
constexpr size_t kMaxTitleBytes = 200;

// A run of text; a link when target names a topic (by its index in
// HelpFile::topics).
struct Span {
  std::string text;
  int target = -1;
  std::string broken;  // a link to a topic the file lacks: its id, shown as plain text
};

struct BrokenLink {
  size_t line = 0;
  std::string id;
};

// example: lines shown as they stand, one span per line, without links.
enum class BlockKind { heading, paragraph, bullet, example };

struct Block {
  BlockKind kind = BlockKind::paragraph;
  std::vector<Span> spans;
};

struct Topic {
  std::string id;
  std::string title;
  std::vector<Block> blocks;
};

struct HelpFile {
  std::vector<Topic> topics;
  int index = 0;                         // the topic the viewer opens first
  std::vector<BrokenLink> broken_links;  // in the order they stand in the file

  // The topic with that id, or -1.
  int find(std::string_view id) const;
};

// Parses a whole file's bytes. On failure file is left empty and error says
// why, as a clause that completes "The help file NAME cannot be shown: ...".
bool parse_help(std::string_view bytes, HelpFile& file, std::string& error);

// The build's stricter check: false, with the reason as parse_help gives
// one, when a link leads to no topic.
bool check_links(const HelpFile& file, std::string& error);

// Reads and parses the file at path, without blocking on a FIFO or a device
// and without reading more than kMaxFileBytes. missing is set when no such
// file exists (the viewer says so in words of its own).
bool read_help_file(const std::string& path, HelpFile& file, std::string& error, bool& missing);

}  // namespace help
