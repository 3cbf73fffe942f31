// Fuzzer for the help file's reader: any bytes either give a file whose
// every link leads to a topic and whose index exists, or a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "help/help_file.h"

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
  } else if (error.empty() || !file.topics.empty()) {
    __builtin_trap();
  }
  return 0;
}
