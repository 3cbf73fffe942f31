// icon_file.h: reads and writes .ico files, so tests can tell which icon a
// window shows and make eye sets of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// The first image of an .ico file as drawn over a background: a pixel whose
// AND mask bit is set shows the background (inverted by a non-zero colour,
// as the mask rule has it), any other shows the image's colour. Empty when
// the file cannot be read.
std::vector<uint32_t> icon_over(const std::string& path, uint32_t background, int& width,
                                int& height);

// A 32 by 32, 4-bit .ico file: colour where opaque is set, transparent
// elsewhere.
std::string make_icon(uint32_t colour, const std::vector<bool>& opaque);

}  // namespace e2e
