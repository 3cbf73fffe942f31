// profile_parse.cpp: splits a settings file into sections and keys.
#include "platform/kernel/profile_parse.h"

#include <cstring>

namespace profile {

namespace {

// Turns a settings file's text into sections and keys in one pass over its lines, recording views
// and byte offsets instead of copies. parse takes over the text, makes a folded copy of it, opens
// a section at each header and adds the key lines that follow to that section. Both find methods
// look up hash maps keyed by views into the folded copy, so the name asked for must go through
// fold_name first.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

char fold_char(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

uint32_t skip_blanks(const std::string& text, uint32_t at, uint32_t end) {
  while (at < end && is_blank(text[at])) ++at;
  return at;
}

uint32_t drop_trailing_blanks(const std::string& text, uint32_t begin, uint32_t end) {
  while (end > begin && is_blank(text[end - 1])) --end;
  return end;
}

}  // namespace

std::string fold_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = fold_char(c);
  return out;
}

std::string_view trim_blanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

const Key* Section::find(std::string_view folded_key) const {
  auto it = index.find(folded_key);
  return it == index.end() ? nullptr : &keys[it->second];
}

const Section* Document::find(std::string_view folded_section) const {
  auto it = index.find(folded_section);
  return it == index.end() ? nullptr : &sections[it->second];
}

std::unique_ptr<Document> parse(std::string text) {
  auto doc = std::make_unique<Document>();
  // The text reaches its final place before any view is taken; moving the string later could leave
  // the views dangling.
  doc->text = std::move(text);
  const std::string& t = doc->text;
  // Folding replaces byte for byte, so one offset fits both text and folded.
  doc->folded = t;
  for (char& c : doc->folded) c = fold_char(c);
  std::string_view text_view(t), folded_view(doc->folded);
  const uint32_t size = uint32_t(t.size());

  const char* first_nl = static_cast<const char*>(memchr(t.data(), '\n', size));
  // A newline at offset 0 has no byte before it, hence the pointer comparison before first_nl[-1].
  doc->crlf = first_nl && first_nl > t.data() && first_nl[-1] == '\r';

  // Stays null until the first header; key lines above it belong to no section and are skipped.
  Section* current = nullptr;
  uint32_t line_begin = 0;
  while (line_begin < size) {
    const char* nl =
        static_cast<const char*>(memchr(t.data() + line_begin, '\n', size - line_begin));
    uint32_t line_end = nl ? uint32_t(nl - t.data()) + 1 : size;
    uint32_t content_end = nl ? line_end - 1 : size;
    if (content_end > line_begin && t[content_end - 1] == '\r') --content_end;

    uint32_t first = skip_blanks(t, line_begin, content_end);
    if (first == content_end || t[first] == ';') {
      // Blank line or comment: kept as it is, means nothing.
    } else if (t[first] == '[') {
      // A header runs to the first ']'; one without it takes the rest of the
      // line, so a damaged header still names its section.
      uint32_t name_begin = first + 1;
      const char* close =
          static_cast<const char*>(memchr(t.data() + name_begin, ']', content_end - name_begin));
      uint32_t name_end = close ? uint32_t(close - t.data()) : content_end;
      name_begin = skip_blanks(t, name_begin, name_end);
      name_end = drop_trailing_blanks(t, name_begin, name_end);
      // Must come before emplace_back, which may reallocate sections and leave current dangling.
      if (current) current->body_end = line_begin;
      Section& s = doc->sections.emplace_back();
      s.name = text_view.substr(name_begin, name_end - name_begin);
      s.folded = folded_view.substr(name_begin, name_end - name_begin);
      s.header_begin = line_begin;
      s.header_end = line_end;
      // Holds for the last section; a later header cuts it back to its own start.
      s.body_end = size;
      s.last_key_end = line_end;
      doc->index.emplace(s.folded, uint32_t(doc->sections.size() - 1));
      current = &s;
    } else if (current) {
      const char* eq = static_cast<const char*>(memchr(t.data() + first, '=', content_end - first));
      if (eq) {
        uint32_t eq_at = uint32_t(eq - t.data());
        uint32_t name_end = drop_trailing_blanks(t, first, eq_at);
        Key k;
        k.name = text_view.substr(first, name_end - first);
        k.folded = folded_view.substr(first, name_end - first);
        k.line_begin = line_begin;
        k.line_end = line_end;
        k.value_begin = skip_blanks(t, eq_at + 1, content_end);
        k.content_end = content_end;
        k.read_begin = k.value_begin;
        k.read_end = drop_trailing_blanks(t, k.value_begin, content_end);
        // A lone quote is kept, as a pair needs two bytes. For k = 'ab' the value spans 4 to 8 and
        // reads as 5 to 7, while value_begin stays at 4.
        if (k.read_end - k.read_begin >= 2) {
          char q = t[k.read_begin];
          if ((q == '"' || q == '\'') && t[k.read_end - 1] == q) {
            ++k.read_begin;
            --k.read_end;
          }
        }
        // Runs before push_back, so the size is the new key's position. emplace leaves an existing
        // entry alone: a repeated key is still stored in keys, but find returns the first.
        current->index.emplace(k.folded, uint32_t(current->keys.size()));
        current->keys.push_back(k);
        current->last_key_end = line_end;
      }
      // A line without '=' is neither key nor header: kept, means nothing.
    }
    line_begin = line_end;
  }
  return doc;
}

}  // namespace profile
