// search.h: finding words in a help file: an index of every topic's text,
// made once when the file is read, and the topics that hold all the words
// of a query, best first.
//
// Text is compared folded: letter case does not count, nor do the accents
// of Latin letters ("É" is "e", "ß" is "ss", "Æ" is "ae"); anything that is
// not a letter or a digit separates words. A word of the query is found
// where a word of the text starts with it, so a query typed letter by
// letter finds more with each letter, then fewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"

namespace help {

// Text folded for comparison, and for each folded byte the bytes of the
// text it came from (begin and end), so a word found in the folded text is
// found in the text.
struct Folded {
  std::string text;
  std::vector<uint32_t> from, to;
};
Folded fold(std::string_view text);

// The words of a query, folded; empty when it has none.
std::vector<std::string> query_words(std::string_view query);

// A piece of a line of text: bytes begin to end.
struct Hit {
  size_t begin = 0, end = 0;
  bool operator==(const Hit&) const = default;
};
// Where words of the text start with any of the words, in the text's
// bytes, in order.
std::vector<Hit> find_words(std::string_view text, const std::vector<std::string>& words);

// Where in its topic a result's words are found; results are ranked by it.
enum class Place { title, heading, body };

struct SearchResult {
  int topic = 0;
  // title: every word is in the title; heading: each is in the title or a
  // heading; body: the rest.
  Place place = Place::body;
  // The line where the words first occur, after the title (which a list
  // shows anyway): the first that holds them all, else the first that
  // holds any; the title only when no other line holds a word. block is -1
  // for the title; for an example, line is the example's line.
  int block = -1;
  int line = 0;
  std::string text;       // that line, as it stands
  std::vector<Hit> hits;  // the words in it
};

class SearchIndex {
 public:
  void build(const HelpFile& file);
  void clear() { topics_.clear(); }
  // The topics that hold every word of the query, titles first, then
  // headings, then body text, each group in the file's order.
  std::vector<SearchResult> search(std::string_view query) const;

 private:
  struct Line {
    int block = -1, line = 0;
    Place place = Place::body;
    std::string text;
    Folded folded;
    std::vector<uint32_t> words;  // where each word of folded.text starts
  };
  struct TopicLines {
    std::vector<Line> lines;  // the title first, then in reading order
  };
  std::vector<TopicLines> topics_;
};

// A line cut to about max_bytes around its first hit, on word breaks, with
// "…" where it was cut; the hits moved with it.
struct Excerpt {
  std::string text;
  std::vector<Hit> hits;
};
Excerpt excerpt(const std::string& text, const std::vector<Hit>& hits, size_t max_bytes);

}  // namespace help
