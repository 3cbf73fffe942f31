// version.cpp: the nodes of a version resource, walked with checks.
#include "platform/kernel/version.h"

#include <vector>

#include "platform/core/text.h"

namespace kernel {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
size_t pad4(size_t n) { return (n + 3) & ~size_t(3); }

// Keys and values longer than this (in UTF-16 units) are cut there.
constexpr size_t kMaxText = 4096;

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool same_folded(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// UTF-16 from at up to a 0 or end, as UTF-8; the position after the 0 (or
// end). Unpaired surrogates become '?'.
size_t read_text(const uint8_t* data, size_t at, size_t end, std::string& out) {
  out.clear();
  size_t count = 0;
  while (at + 2 <= end) {
    uint32_t c = u16(data + at);
    at += 2;
    if (c == 0) break;
    if (++count > kMaxText) continue;
    if (c >= 0xD800 && c <= 0xDBFF && at + 2 <= end) {
      uint32_t low = u16(data + at);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        at += 2;
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      }
    }
    core::append_utf8(out, c >= 0xD800 && c <= 0xDFFF ? '?' : c);
  }
  return at;
}

struct Node {
  size_t start = 0, end = 0;  // the node's bytes
  std::string key;
  size_t value = 0, value_end = 0;  // the value's bytes, as far as they go
  size_t children = 0;              // where the children begin
};

// The node at `at`, inside [at, limit). False when its length does not fit.
bool read_node(const uint8_t* data, size_t at, size_t limit, Node& n) {
  if (at + 6 > limit) return false;
  const size_t length = u16(data + at), value_length = u16(data + at + 2);
  const size_t type = u16(data + at + 4);
  if (length < 6 || length > limit - at) return false;
  n.start = at;
  n.end = at + length;
  n.value = pad4(read_text(data, at + 6, n.end, n.key));
  if (n.value > n.end) n.value = n.end;
  // Text values count UTF-16 units, binary ones bytes.
  size_t bytes = type == 1 ? value_length * 2 : value_length;
  n.value_end = bytes > n.end - n.value ? n.end : n.value + bytes;
  n.children = pad4(n.value_end);
  if (n.children > n.end) n.children = n.end;
  return true;
}

// The nodes directly below n.
std::vector<Node> children(const uint8_t* data, const Node& n) {
  std::vector<Node> out;
  for (size_t at = n.children; at < n.end;) {
    Node child;
    if (!read_node(data, at, n.end, child)) break;
    out.push_back(child);
    at = pad4(child.end);
  }
  return out;
}

}  // namespace

bool read_version_string(const uint8_t* data, size_t size, const std::string& key,
                         std::string& value) {
  Node root;
  if (!data || !read_node(data, 0, size, root) || root.key != "VS_VERSION_INFO") return false;
  for (const Node& info : children(data, root)) {
    if (info.key != "StringFileInfo") continue;
    for (const Node& table : children(data, info))
      for (const Node& entry : children(data, table)) {
        if (!same_folded(entry.key, key)) continue;
        read_text(data, entry.value, entry.value_end, value);
        return true;
      }
  }
  return false;
}

}  // namespace kernel
