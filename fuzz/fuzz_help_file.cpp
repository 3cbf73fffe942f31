// Fuzzer for the help file's reader: any bytes either give a file whose
// every link leads to a topic and whose index exists, or a reason. A file
// read is indexed for search and searched for the words of its first
// topic's title, and every hit found lies inside the line it is reported in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "help/help_file.h"
#include "help/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  help::HelpFile file;
  std::string error;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (help::parse_help(bytes, file, error)) {
    if (file.index < 0 || size_t(file.index) >= file.topics.size()) __builtin_trap();
    for (const help::Topic& t : file.topics) {
      if (t.blocks.size() > help::kMaxBlocksPerTopic) __builtin_trap();
      for (const help::Block& b : t.blocks)
        for (const help::Span& s : b.spans)
          if (s.target < -1 || s.target >= int(file.topics.size())) __builtin_trap();
    }
    help::SearchIndex index;
    index.build(file);
    const std::string_view query = std::string_view(file.topics.front().title).substr(0, 64);
    for (const help::SearchResult& r : index.search(query)) {
      for (const help::Hit& h : r.hits)
        if (h.begin >= h.end || h.end > r.text.size()) __builtin_trap();
      const help::Excerpt e = help::excerpt(r.text, r.hits, 40);
      for (const help::Hit& h : e.hits)
        if (h.begin >= h.end || h.end > e.text.size()) __builtin_trap();
    }
  } else if (error.empty() || !file.topics.empty()) {
    __builtin_trap();
  }
  return 0;
}
