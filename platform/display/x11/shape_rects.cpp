// shape_rects.cpp: runs of opaque pixels, merged into bands.
#include "platform/display/x11/shape_rects.h"

namespace x11 {
namespace {

struct Run {
  int x;
  int width;
  bool operator==(const Run&) const = default;
};

void row_runs(const uint32_t* row, int width, std::vector<Run>& runs) {
  runs.clear();
  int x = 0;
  while (x < width) {
    while (x < width && (row[x] >> 24) == 0) ++x;
    int start = x;
    while (x < width && (row[x] >> 24) != 0) ++x;
    if (x > start) runs.push_back({start, x - start});
  }
}

}  // namespace

std::vector<display::Rect> opaque_rectangles(const uint32_t* argb, int width, int height,
                                             int stride) {
  std::vector<display::Rect> rects;
  std::vector<Run> band, row;
  int band_top = 0;
  auto flush = [&](int bottom) {
    for (const Run& run : band) rects.push_back({run.x, band_top, run.width, bottom - band_top});
  };
  for (int y = 0; y < height; ++y) {
    // stride counts pixels, not bytes; the cast keeps the product from overflowing int.
    row_runs(argb + static_cast<size_t>(y) * stride, width, row);
    // Rows 0 to 2 with the run {2, 3}, then a clear row 3, give one rectangle {2, 0, 3, 3}; a
    // clear band gives none.
    if (y > 0 && row == band) continue;
    flush(y);
    // The old band lands in row, which row_runs clears before refilling.
    band.swap(row);
    band_top = y;
  }
  // No differing row follows the last band to close it.
  if (height > 0) flush(height);
  return rects;
}

}  // namespace x11
