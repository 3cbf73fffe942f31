// ico.cpp: reading icon directories and choosing an image.
#include "platform/kernel/ico.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/dib.h"

namespace kernel {
namespace {

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr int kIconSide = 32;
constexpr uint16_t kTypeIcon = 1;

// Both directories start alike: reserved 0, type 1 (icons), entry count.
bool read_directory_head(const uint8_t* data, size_t size, size_t entry_size, size_t& count) {
  if (!data || size < 6 || u16(data) != 0 || u16(data + 2) != kTypeIcon) return false;
  count = u16(data + 4);
  return count <= kMaxIconEntries && 6 + count * entry_size <= size;
}

}  // namespace

bool parse_ico_file(const uint8_t* data, size_t size, std::vector<IconCandidate>& images) {
  size_t count;
  if (!read_directory_head(data, size, 16, count)) return false;
  images.clear();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + 6 + i * 16;
    uint32_t length = u32(entry + 8), offset = u32(entry + 12);
    // An entry that points outside the file is left out; the others may
    // still be good.
    if (offset > size || length > size - offset || length == 0) continue;
    images.push_back({data + offset, length});
  }
  return true;
}

bool parse_group_icon(const uint8_t* data, size_t size, std::vector<uint16_t>& icon_ids) {
  size_t count;
  if (!read_directory_head(data, size, 14, count)) return false;
  icon_ids.clear();
  for (size_t i = 0; i < count; ++i) icon_ids.push_back(u16(data + 6 + i * 14 + 12));
  return true;
}

const std::shared_ptr<const gdi::IconImage>& family_image(IconFamily& family) {
  if (family.decoded) return family.image;
  family.decoded = true;

  // Rank by the images' own headers, which are what gets decoded, rather than
  // by the directory entries, which may disagree with them.
  // First an image of the size itself, then the nearest larger one (which
  // scales down cleanly), then the nearest smaller one; among equals the
  // deepest colour.
  struct Ranked {
    size_t index;
    int group;
    int distance;
    int bits;
  };
  std::vector<Ranked> ranked;
  for (size_t i = 0; i < family.candidates.size(); ++i) {
    gdi::DibInfo info;
    const IconCandidate& c = family.candidates[i];
    if (!gdi::peek_icon_dib(c.data, c.size, info)) continue;
    int distance = std::abs(info.width - kIconSide) + std::abs(info.height - kIconSide);
    int group = distance == 0 ? 0 : (info.width >= kIconSide && info.height >= kIconSide) ? 1 : 2;
    ranked.push_back({i, group, distance, info.bit_count});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.bits > b.bits;
  });
  for (const Ranked& r : ranked) {
    auto image = std::make_shared<gdi::IconImage>();
    const IconCandidate& c = family.candidates[r.index];
    if (gdi::decode_icon_dib(c.data, c.size, kIconSide, kIconSide, *image)) {
      family.image = std::move(image);
      break;
    }
  }
  return family.image;
}

}  // namespace kernel
