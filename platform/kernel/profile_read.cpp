// profile_read.cpp: GetPrivateProfileString and GetPrivateProfileInt.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/kernel/profile_write.h"
#include "platform/win.h"

namespace {

// Copies text, up to its first NUL, cut to size - 1 and terminated.
int copy_text(std::string_view text, LPSTR buffer, int size) {
  size_t n = text.size();
  if (const void* nul = memchr(text.data(), '\0', n))
    n = size_t(static_cast<const char*>(nul) - text.data());
  if (n > size_t(size - 1)) n = size_t(size - 1);
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return int(n);
}

// Names, each followed by a NUL, and one more NUL at the end. When they do not
// all fit, the last one that starts is cut and followed by two NULs, and the
// result is size - 2.
int copy_list(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  const size_t cap = size_t(size);
  size_t at = 0;
  for (std::string_view name : names) {
    size_t n = name.size();
    if (const void* nul = memchr(name.data(), '\0', n))
      n = size_t(static_cast<const char*>(nul) - name.data());
    if (at + n + 1 >= cap) {  // the name, its NUL and the closing NUL must fit
      if (cap < 2) {
        buffer[0] = '\0';
        return 0;
      }
      size_t room = cap - 2 - std::min(at, cap - 2);
      memcpy(buffer + at, name.data(), std::min(n, room));
      buffer[cap - 2] = '\0';
      buffer[cap - 1] = '\0';
      return int(cap - 2);
    }
    memcpy(buffer + at, name.data(), n);
    buffer[at + n] = '\0';
    at += n + 1;
  }
  buffer[at] = '\0';
  if (at == 0 && cap >= 2) buffer[1] = '\0';
  return int(at);
}

std::vector<std::string_view> section_names(const profile::Document& doc) {
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  for (const profile::Section& s : doc.sections)
    if (seen.insert(s.folded).second) names.push_back(s.name);
  return names;
}

std::vector<std::string_view> key_names(const profile::Section& section) {
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  for (const profile::Key& k : section.keys)
    if (seen.insert(k.folded).second) names.push_back(k.name);
  return names;
}

// The value as read, or null when the file, section or key is missing.
const profile::Key* find_key(const profile::Document* doc, LPCSTR section, LPCSTR key) {
  if (!doc) return nullptr;
  const profile::Section* s = doc->find(profile::fold_name(profile::trim_blanks(section)));
  if (!s) return nullptr;
  return s->find(profile::fold_name(profile::trim_blanks(key)));
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR deflt, LPSTR buffer, int size,
                            LPCSTR file) {
  if (!buffer || size <= 0) return 0;
  std::shared_ptr<const profile::Document> doc;
  // Out of memory, the file reads as missing: every read gives its default.
  try {
    if (file) doc = profile::document_for_read(file);
  } catch (const std::bad_alloc&) {
    doc = nullptr;
  }

  try {
    if (!section)
      return copy_list(doc ? section_names(*doc) : std::vector<std::string_view>{}, buffer, size);
    if (!key) {
      const profile::Section* s =
          doc ? doc->find(profile::fold_name(profile::trim_blanks(section))) : nullptr;
      return copy_list(s ? key_names(*s) : std::vector<std::string_view>{}, buffer, size);
    }
    if (const profile::Key* k = find_key(doc.get(), section, key))
      return copy_text(doc->value(*k), buffer, size);
  } catch (const std::bad_alloc&) {
    if (!section || !key) return copy_list({}, buffer, size);
  }

  std::string_view fallback = deflt ? deflt : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t'))
    fallback.remove_suffix(1);
  return copy_text(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int deflt, LPCSTR file) {
  if (!section || !key || !file) return UINT(deflt);
  std::shared_ptr<const profile::Document> doc;
  const profile::Key* k = nullptr;
  try {
    doc = profile::document_for_read(file);
    k = find_key(doc.get(), section, key);
  } catch (const std::bad_alloc&) {
    return UINT(deflt);  // out of memory: the file reads as missing
  }
  if (!k) return UINT(deflt);
  // Blanks, an optional sign, decimal digits; wrapping 32-bit arithmetic in
  // unsigned, so no digit string can overflow.
  std::string_view v = doc->value(*k);
  // An empty value is no number at all: the default, as on the real
  // interface.
  if (v.empty()) return UINT(deflt);
  size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  uint32_t value = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
    value = value * 10u + uint32_t(v[i] - '0');
  if (negative) value = 0u - value;
  return UINT(value);
}
