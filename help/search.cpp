// search.cpp: folding text, the index of a help file's lines, and the
// search over it. Start at fold, then SearchIndex::search.
#include "help/search.h"

#include <algorithm>

namespace help {
namespace {

// The next character of the text from i: a well-formed UTF-8 sequence, or
// one byte read as Windows-1252 (as the viewer draws such bytes); i moves
// past it.
char32_t next_code_point(std::string_view t, size_t& i) {
  static const char16_t kWindows1252[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char c = byte(i);
  size_t n = c < 0x80             ? 1
             : (c & 0xE0) == 0xC0 ? 2
             : (c & 0xF0) == 0xE0 ? 3
             : (c & 0xF8) == 0xF0 ? 4
                                  : 0;
  if (n == 1) {
    ++i;
    return c;
  }
  bool ok = n > 0 && i + n <= t.size();
  char32_t code = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; ok && k < n; ++k) {
    ok = (byte(i + k) & 0xC0) == 0x80;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last are not UTF-8.
  const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (ok && (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)) ok = false;
  if (!ok) {
    ++i;
    return c < 0xA0 ? char32_t(kWindows1252[c - 0x80]) : char32_t(c);
  }
  i += n;
  return code;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | c >> 6));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | c >> 12));
    out.push_back(char(0x80 | (c >> 6 & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | c >> 18));
    out.push_back(char(0x80 | (c >> 12 & 0x3F)));
    out.push_back(char(0x80 | (c >> 6 & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

// The Latin letters of U+00C0 to U+017F without their accents, one letter
// each; '*' marks the few that become two ("æ", "þ", "ß", "ĳ", "œ"), '
// ' the two signs among them.
constexpr char kLatin[] =
    "aaaaaa*ceeeeiiii"
    "dnooooo ouuuuy**"
    "aaaaaa*ceeeeiiii"
    "dnooooo ouuuuy*y"
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "ii**jjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oo**rrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";

// What a character folds to: letters and digits to themselves in lower
// case, Latin letters without accents; "" for a combining accent (it
// belongs to the letter before); " " for anything that separates words.
std::string_view fold_char(char32_t c, char (&one)[2]) {
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      one[0] = char(c);
      return {one, 1};
    }
    return " ";
  }
  if (c >= 0xC0 && c <= 0x17F) {
    switch (c) {
      case 0xC6:
      case 0xE6:
        return "ae";
      case 0xDE:
      case 0xFE:
        return "th";
      case 0xDF:
        return "ss";
      case 0x132:
      case 0x133:
        return "ij";
      case 0x152:
      case 0x153:
        return "oe";
    }
    one[0] = kLatin[c - 0xC0];
    return one[0] == ' ' ? std::string_view(" ") : std::string_view(one, 1);
  }
  if (c == 0xAA) return "a";
  if (c == 0xBA) return "o";
  if (c == 0x192) return "f";
  if (c >= 0x300 && c <= 0x36F) return "";
  // Spaces, signs and punctuation: Latin-1's, the general punctuation
  // block's (dashes, quotation marks, the ellipsis) and the symbols of
  // U+2100 to U+2BFF (arrows, the trade mark sign, boxes).
  if (c < 0xC0 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || c == 0xFEFF)
    return " ";
  return {};  // any other letter stays as it is
}

bool is_word_byte(char c) { return c != ' '; }

// Where each word of folded text starts.
std::vector<uint32_t> word_starts(const std::string& folded) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < folded.size(); ++i)
    if (is_word_byte(folded[i]) && (i == 0 || !is_word_byte(folded[i - 1])))
      out.push_back(uint32_t(i));
  return out;
}

bool starts_with_at(const std::string& text, size_t at, const std::string& word) {
  return text.compare(at, word.size(), word) == 0;
}

// The hits of the words in a line: a hit covers as much of the text's word
// as the longest query word it starts with.
std::vector<Hit> hits_in(const Folded& f, const std::vector<uint32_t>& starts,
                         const std::vector<std::string>& words) {
  std::vector<Hit> hits;
  for (uint32_t s : starts) {
    size_t longest = 0;
    for (const std::string& w : words)
      if (w.size() > longest && starts_with_at(f.text, s, w)) longest = w.size();
    if (longest) hits.push_back({f.from[s], f.to[s + longest - 1]});
  }
  return hits;
}

std::string line_text(const Block& b) {
  std::string out;
  for (const Span& s : b.spans) out += s.text;
  return out;
}

}  // namespace

Folded fold(std::string_view text) {
  Folded out;
  out.text.reserve(text.size());
  out.from.reserve(text.size());
  out.to.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t c = next_code_point(text, i);
    char one[2] = {};
    std::string_view f = fold_char(c, one);
    std::string other;
    if (f.data() == nullptr) {
      append_utf8(other, c);
      f = other;
    }
    if (f.empty() && !out.to.empty()) {
      // A combining accent: part of the letter before.
      out.to.back() = uint32_t(i);
      continue;
    }
    for (char b : f) {
      // One blank between words is enough.
      if (b == ' ' && !out.text.empty() && out.text.back() == ' ') continue;
      out.text.push_back(b);
      out.from.push_back(uint32_t(begin));
      out.to.push_back(uint32_t(i));
    }
  }
  return out;
}

std::vector<std::string> query_words(std::string_view query) {
  const Folded f = fold(query);
  std::vector<std::string> words;
  for (uint32_t s : word_starts(f.text)) {
    size_t end = f.text.find(' ', s);
    std::string w = f.text.substr(s, end == std::string::npos ? std::string::npos : end - s);
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(std::move(w));
  }
  return words;
}

std::vector<Hit> find_words(std::string_view text, const std::vector<std::string>& words) {
  if (words.empty()) return {};
  const Folded f = fold(text);
  return hits_in(f, word_starts(f.text), words);
}

void SearchIndex::build(const HelpFile& file) {
  topics_.clear();
  topics_.reserve(file.topics.size());
  for (const Topic& t : file.topics) {
    TopicLines& out = topics_.emplace_back();
    auto add = [&](int block, int line, Place place, std::string text) {
      Line& l = out.lines.emplace_back();
      l.block = block;
      l.line = line;
      l.place = place;
      l.folded = fold(text);
      l.words = word_starts(l.folded.text);
      l.text = std::move(text);
    };
    add(-1, 0, Place::title, t.title);
    for (size_t b = 0; b < t.blocks.size(); ++b) {
      const Block& block = t.blocks[b];
      if (block.kind == BlockKind::example) {
        for (size_t i = 0; i < block.spans.size(); ++i)
          add(int(b), int(i), Place::body, block.spans[i].text);
      } else {
        add(int(b), 0, block.kind == BlockKind::heading ? Place::heading : Place::body,
            line_text(block));
      }
    }
  }
}

std::vector<SearchResult> SearchIndex::search(std::string_view query) const {
  const std::vector<std::string> words = query_words(query);
  std::vector<SearchResult> results;
  if (words.empty()) return results;
  // For each word, the best place it is found in a topic.
  std::vector<int> best(words.size());
  for (size_t t = 0; t < topics_.size(); ++t) {
    std::fill(best.begin(), best.end(), 3);
    const Line* first_all = nullptr;
    const Line* first_any = nullptr;
    for (const Line& l : topics_[t].lines) {
      bool all = true, any = false;
      for (size_t w = 0; w < words.size(); ++w) {
        bool found = false;
        for (uint32_t s : l.words)
          if (starts_with_at(l.folded.text, s, words[w])) {
            found = true;
            break;
          }
        all = all && found;
        any = any || found;
        if (found) best[w] = std::min(best[w], int(l.place));
      }
      // The title shows above the line in the list, so a line of the
      // topic's own is worth more than the title again.
      // The title shows above the line in the list, so the topic's own
      // lines come first, the title only when none holds a word.
      if (l.block < 0) continue;
      if (any && !first_any) first_any = &l;
      if (all && !first_all) first_all = &l;
    }
    const int worst = *std::max_element(best.begin(), best.end());
    if (worst > 2) continue;  // a word is missing
    const Line* where = first_all ? first_all : first_any ? first_any : &topics_[t].lines.front();
    SearchResult r;
    r.topic = int(t);
    r.place = Place(worst);
    r.block = where->block;
    r.line = where->line;
    r.text = where->text;
    r.hits = hits_in(where->folded, where->words, words);
    results.push_back(std::move(r));
  }
  std::stable_sort(
      results.begin(), results.end(),
      [](const SearchResult& a, const SearchResult& b) { return int(a.place) < int(b.place); });
  return results;
}

Excerpt excerpt(const std::string& text, const std::vector<Hit>& hits, size_t max_bytes) {
  Excerpt out{text, hits};
  if (text.size() <= max_bytes) return out;
  // A little of what comes before the first hit, starting on a word.
  const size_t first = hits.empty() ? 0 : hits.front().begin;
  size_t begin = first > max_bytes / 4 ? first - max_bytes / 4 : 0;
  if (begin > 0) {
    const size_t space = text.find(' ', begin);
    begin = space != std::string::npos && space < first ? space + 1 : first;
  }
  size_t end = std::min(text.size(), begin + max_bytes);
  if (end < text.size()) {
    const size_t space = text.rfind(' ', end);
    if (space != std::string::npos && space > begin) end = space;
    // Never inside a character.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  const std::string before = begin > 0 ? "\u2026" : "";
  out.text = before + text.substr(begin, end - begin) + (end < text.size() ? "\u2026" : "");
  out.hits.clear();
  for (const Hit& h : hits)
    if (h.begin >= begin && h.end <= end)
      out.hits.push_back({h.begin - begin + before.size(), h.end - begin + before.size()});
  return out;
}

}  // namespace help
