// profile_edit.cpp: in-place edits that keep every other byte of the file.
#include "platform/kernel/profile_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace profile {

namespace {

bool has_line_break(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

struct Cut {
  uint32_t begin, end;
  std::string insert;
};

// Applies cuts, which do not overlap, to text.
std::string apply(const std::string& text, std::vector<Cut> cuts) {
  std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.begin < b.begin; });
  std::string out;
  size_t grow = 0;
  for (const Cut& c : cuts) grow += c.insert.size();
  out.reserve(text.size() + grow);
  uint32_t at = 0;
  for (const Cut& c : cuts) {
    out.append(text, at, c.begin - at);
    out += c.insert;
    at = c.end;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// What must follow the text's last line before anything is added after it.
// The reader takes a carriage return at the very end as that line's ending,
// so it gets only the line feed that makes it a whole CRLF: a full ending
// after it would make the carriage return part of the line, and the last
// key's value or the last header's name would change.
std::string_view close_last_line(const Document& doc) {
  const std::string& t = doc.text;
  if (t.empty() || t.back() == '\n') return {};
  if (t.back() == '\r') return "\n";
  return doc.eol();
}

// A new line at offset at: the last line is closed first when at is its end.
std::string new_line(const Document& doc, uint32_t at, std::string_view line) {
  std::string out;
  if (at == doc.text.size()) out += close_last_line(doc);
  out += line;
  out += doc.eol();
  return out;
}

}  // namespace

bool can_write(const char* section, const char* key, const char* value) {
  if (!section) return false;
  std::string_view s(section);
  if (has_line_break(s) || s.find(']') != std::string_view::npos) return false;
  if (key) {
    std::string_view k = trim_blanks(key);
    if (k.empty() || has_line_break(k) || k.find('=') != std::string_view::npos) return false;
    if (k.front() == '[' || k.front() == ';') return false;
  }
  if (value && has_line_break(value)) return false;
  return true;
}

std::string edit(const Document& doc, std::string_view section, const char* key,
                 const char* value) {
  std::string_view section_name = trim_blanks(section);
  std::string folded_section = fold_name(section_name);
  std::vector<Cut> cuts;

  if (!key) {
    // Every section of that name goes, header to the next header.
    for (const Section& s : doc.sections)
      if (s.folded == folded_section) cuts.push_back({s.header_begin, s.body_end, {}});
    return apply(doc.text, std::move(cuts));
  }

  std::string_view key_name = trim_blanks(key);
  std::string folded_key = fold_name(key_name);
  const Section* s = doc.find(folded_section);

  if (!value) {
    // Deletes every line of that key in the section that reads count.
    if (s)
      for (const Key& k : s->keys)
        if (k.folded == folded_key) cuts.push_back({k.line_begin, k.line_end, {}});
    return apply(doc.text, std::move(cuts));
  }

  std::string_view v(value);
  if (s) {
    if (const Key* k = s->find(folded_key)) {
      // The key keeps its spelling and the blanks around '='.
      cuts.push_back({k->value_begin, k->content_end, std::string(v)});
    } else {
      std::string line = std::string(key_name) + "=" + std::string(v);
      cuts.push_back({s->last_key_end, s->last_key_end, new_line(doc, s->last_key_end, line)});
    }
    return apply(doc.text, std::move(cuts));
  }

  // A new section goes at the end, after a blank line when the file does not
  // already end with one.
  const std::string& t = doc.text;
  const uint32_t end = uint32_t(t.size());
  std::string add(close_last_line(doc));
  if (end > 0) {
    std::string tail = t.substr(t.size() - std::min<size_t>(t.size(), 3)) + add;
    bool blank_before = tail.ends_with("\n\n") || tail.ends_with("\n\r\n");
    if (!blank_before) add += doc.eol();
  }
  add.append("[").append(section_name).append("]").append(doc.eol());
  add.append(key_name).append("=").append(v).append(doc.eol());
  cuts.push_back({end, end, std::move(add)});
  return apply(doc.text, std::move(cuts));
}

}  // namespace profile
