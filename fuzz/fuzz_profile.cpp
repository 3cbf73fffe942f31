// fuzz_profile.cpp: any bytes as a settings file. Parsing must not crash,
// every name found must find itself again, and an edit must change only what
// it was asked to: after setting a key, deleting it or deleting a section,
// every other section and key reads as it did before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/kernel/profile_edit.h"
#include "platform/kernel/profile_parse.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// What the read calls see: for each section name (folded), the first
// section of that name, and in it each key name's first value.
using Reads = std::map<std::string, std::map<std::string, std::string>>;

Reads reads_of(const profile::Document& doc) {
  Reads all;
  for (const profile::Section& s : doc.sections) {
    if (all.count(std::string(s.folded))) continue;
    auto& keys = all[std::string(s.folded)];
    for (const profile::Key& k : s.keys) keys.emplace(std::string(k.folded), doc.value(k));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto doc = profile::parse(text);
  check(doc->text == text);
  for (const profile::Section& s : doc->sections) {
    check(s.header_begin < s.header_end && s.header_end <= s.body_end);
    check(s.body_end <= doc->text.size());
    const profile::Section* first = doc->find(s.folded);
    check(first && first->folded == s.folded && first->header_begin <= s.header_begin);
    for (const profile::Key& k : s.keys) {
      check(k.line_begin < k.line_end && k.value_begin <= k.content_end);
      check(k.read_begin <= k.read_end && k.read_end <= k.content_end);
      const profile::Key* kf = s.find(k.folded);
      check(kf && kf->line_begin <= k.line_begin);
    }
  }
  const Reads before = reads_of(*doc);

  // Set a key in a section named by the input's own first line when it can
  // be written, else in a fixed one.
  std::string section = "Fuzz";
  size_t nl = text.find('\n');
  std::string head = text.substr(0, std::min<size_t>(nl == std::string::npos ? 16 : nl, 16));
  std::string_view trimmed = profile::trim_blanks(head);
  if (!trimmed.empty() && trimmed.find('\0') == std::string_view::npos &&
      profile::can_write(std::string(trimmed).c_str(), "K", "v"))
    section = std::string(trimmed);
  const std::string folded_section = profile::fold_name(profile::trim_blanks(section));
  const std::string folded_key = profile::fold_name("Key");

  std::string edited = profile::edit(*doc, section, "Key", "value");
  auto again = profile::parse(edited);
  Reads after_set = reads_of(*again);
  check(after_set.count(folded_section) && after_set[folded_section][folded_key] == "value");

  // Deleting it again removes exactly what the set added or changed.
  std::string removed = profile::edit(*again, section, "Key", nullptr);
  auto third = profile::parse(removed);
  Reads after_delete = reads_of(*third);
  check(!after_delete[folded_section].count(folded_key));

  // Every other section and key reads as before, after each of the two.
  Reads expected = before;
  expected[folded_section].erase(folded_key);
  after_set[folded_section].erase(folded_key);
  check(after_set == expected);
  check(after_delete == expected);

  // Deleting the whole section leaves every other one as it was.
  auto fourth = profile::parse(profile::edit(*doc, section, nullptr, nullptr));
  Reads after_drop = reads_of(*fourth);
  expected = before;
  expected.erase(folded_section);
  check(after_drop == expected);
  return 0;
}
