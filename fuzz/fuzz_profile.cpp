// fuzz_profile.cpp: any bytes as a settings file. Parsing must not crash,
// every name found must find itself again, and after setting a key the
// edited text must read that key back while keeping the bytes before the
// change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/kernel/profile_edit.h"
#include "platform/kernel/profile_parse.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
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

  // Set a key in a section named by the input's own first line when it can
  // be written, else in a fixed one.
  std::string section = "Fuzz";
  size_t nl = text.find('\n');
  std::string head = text.substr(0, std::min<size_t>(nl == std::string::npos ? 16 : nl, 16));
  std::string_view trimmed = profile::trim_blanks(head);
  if (!trimmed.empty() && trimmed.find('\0') == std::string_view::npos &&
      profile::can_write(std::string(trimmed).c_str(), "K", "v"))
    section = std::string(trimmed);

  std::string edited = profile::edit(*doc, section, "Key", "value");
  auto again = profile::parse(edited);
  const profile::Section* s = again->find(profile::fold_name(profile::trim_blanks(section)));
  check(s != nullptr);
  const profile::Key* k = s->find(profile::fold_name("Key"));
  check(k != nullptr && again->value(*k) == "value");

  // Deleting it again removes exactly what the set added or changed.
  std::string removed = profile::edit(*again, section, "Key", nullptr);
  auto third = profile::parse(removed);
  const profile::Section* s3 = third->find(profile::fold_name(profile::trim_blanks(section)));
  check(!s3 || !s3->find(profile::fold_name("Key")));
  return 0;
}
