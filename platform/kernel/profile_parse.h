// profile_parse.h: the parsed form of a settings (profile) file.
//
// A profile file is bytes: "[section]" header lines, "key=value" lines, ';'
// comment lines and anything else, which is kept but means nothing. The parse
// keeps the text as it was read and records, for every section and key, where
// its bytes lie, so that lookups are hash lookups and a write can change one
// value and keep every other byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace profile {

// Names match with only the letters A to Z folded; lookups fold the name
// asked for the same way and compare bytes.
std::string fold_name(std::string_view name);
// Blanks (spaces and tabs) dropped from both ends.
std::string_view trim_blanks(std::string_view text);

struct Key {
  std::string_view name;    // as written, trimmed
  std::string_view folded;  // folded, in Document::folded
  // Byte offsets into Document::text.
  uint32_t line_begin;
  uint32_t line_end;     // after the line ending
  uint32_t value_begin;  // first byte after the blanks that follow '='
  uint32_t content_end;  // before the line ending
  uint32_t read_begin;   // the value as read: trimmed, one pair of quotes
  uint32_t read_end;     //   dropped
};

struct Section {
  std::string_view name;
  std::string_view folded;
  uint32_t header_begin;
  uint32_t header_end;    // after the header line's ending
  uint32_t body_end;      // where the next header begins, or the end of text
  uint32_t last_key_end;  // after the last key line, or header_end
  std::vector<Key> keys;
  // Folded key name to the first key of that name.
  std::unordered_map<std::string_view, uint32_t> index;

  const Key* find(std::string_view folded_key) const;
};

// Views and offsets point into text and folded, so a Document is never
// copied or moved once parsed; it lives behind a unique_ptr.
struct Document {
  std::string text;
  std::string folded;  // text with A to Z folded, same length
  std::vector<Section> sections;
  // Folded section name to the first section of that name.
  std::unordered_map<std::string_view, uint32_t> index;
  // The line ending new lines get: CRLF when the file's first line ends so.
  bool crlf = false;

  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const Section* find(std::string_view folded_section) const;
  std::string_view value(const Key& key) const {
    return std::string_view(text).substr(key.read_begin, key.read_end - key.read_begin);
  }
  const char* eol() const { return crlf ? "\r\n" : "\n"; }
};

// Parses text (taken over) into a document. Any bytes parse; text longer than
// 4 GiB is not given here (callers read a bounded amount).
std::unique_ptr<Document> parse(std::string text);

}  // namespace profile
