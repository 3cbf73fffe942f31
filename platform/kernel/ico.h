// ico.h: icon files and group icons, and the choice of the image to show.
//
// An icon comes as a family of images of several sizes and colour depths:
// either an .ico file (a directory followed by the images) or, inside a
// module, a group icon resource whose entries name separate icon resources.
// Either way LoadIcon wants one 32 by 32 picture, so the family is kept as a
// list of candidate images and the best fit is decoded once, on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace kernel {

// The bytes of one stored image; they belong to whoever holds the family.
struct IconCandidate {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Directories hold at most this many entries; more is refused.
constexpr size_t kMaxIconEntries = 256;

// The images of an .ico file, each checked to lie inside the file. False
// when the bytes are not an icon file.
bool parse_ico_file(const uint8_t* data, size_t size, std::vector<IconCandidate>& images);

// The icon resource numbers that a group icon resource lists, in its order.
bool parse_group_icon(const uint8_t* data, size_t size, std::vector<uint16_t>& icon_ids);

// A family of images with its decoded picture, made on first use and shared
// by every icon handle made from it (handles keep it alive after the family's
// owner has gone).
struct IconFamily {
  std::vector<IconCandidate> candidates;
  std::shared_ptr<const gdi::IconImage> image;
  bool decoded = false;
};

// The family's picture at the system icon size (32 by 32): an image of that
// size, else the nearest larger, else the nearest smaller one (scaled), the
// deepest colour among equals. Null when no image decodes.
const std::shared_ptr<const gdi::IconImage>& family_image(IconFamily& family);

}  // namespace kernel
