// compositor.cpp: the headless screen image, as a user would see it.
#include <algorithm>
#include <cstdio>

#include "platform/display/headless/state.h"

namespace headless {

using namespace detail;

// Paints the visible windows from the bottom of the stack to the top, so a later one covers an
// earlier one. The result is 0x00RRGGBB, row by row, with the root colour where no opaque pixel
// lies.
std::vector<uint32_t> screen() {
  const State& s = state();
  const int sw = s.screen_width, sh = s.screen_height;
  std::vector<uint32_t> image(size_t(sw) * sh, s.options.root_color & 0xFFFFFF);
  for (const Window& w : s.stack) {
    if (!w.visible) continue;
    const display::Rect& f = w.spec.frame;
    // The part of the window that has pixels and lies on the screen.
    int width = std::min(f.width, w.pixels_width), height = std::min(f.height, w.pixels_height);
    // Bounds in window coordinates: a window 50 wide at x = -10 on a screen 100 wide is drawn from
    // column 10 to 49.
    int x0 = std::max(0, -f.x), x1 = std::min(width, sw - f.x);
    int y0 = std::max(0, -f.y), y1 = std::min(height, sh - f.y);
    for (int y = y0; y < y1; ++y) {
      const uint32_t* src = w.pixels.data() + size_t(y) * w.pixels_width;
      uint32_t* dst = image.data() + size_t(f.y + y) * sw + f.x;
      for (int x = x0; x < x1; ++x)
        if ((src[x] >> 24) == 0xFF) dst[x] = src[x] & 0xFFFFFF;
    }
  }
  return image;
}

// One pixel, without composing the whole screen: the top window that is
// opaque there, or the root.
uint32_t screen_pixel(int x, int y) {
  const State& s = state();
  const uint32_t root = s.options.root_color & 0xFFFFFF;
  if (x < 0 || y < 0 || x >= s.screen_width || y >= s.screen_height) return root;
  // The stack's last window is the topmost, so the first opaque pixel found is the one screen()
  // would leave there.
  for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) {
    const Window& w = *it;
    if (!w.visible) continue;
    int px = x - w.spec.frame.x, py = y - w.spec.frame.y;
    int width = std::min(w.spec.frame.width, w.pixels_width);
    int height = std::min(w.spec.frame.height, w.pixels_height);
    // Where the frame is larger than the presented pixels, the search goes on to the windows
    // beneath.
    if (px < 0 || py < 0 || px >= width || py >= height) continue;
    uint32_t p = w.pixels[size_t(py) * w.pixels_width + px];
    if ((p >> 24) == 0xFF) return p & 0xFFFFFF;
  }
  return root;
}

bool save_ppm(const std::string& path) {
  const State& s = state();
  std::vector<uint32_t> image = screen();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", s.screen_width, s.screen_height);
  // Three bytes a pixel in the order red, green, blue: 0x123456 is written as 12 34 56.
  std::vector<unsigned char> row(size_t(s.screen_width) * 3);
  bool ok = true;
  for (int y = 0; y < s.screen_height && ok; ++y) {
    for (int x = 0; x < s.screen_width; ++x) {
      uint32_t p = image[size_t(y) * s.screen_width + x];
      row[size_t(x) * 3] = (p >> 16) & 0xFF;
      row[size_t(x) * 3 + 1] = (p >> 8) & 0xFF;
      row[size_t(x) * 3 + 2] = p & 0xFF;
    }
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // Closing comes first in the test so that the file is closed after a failed write too, and an
  // error in flushing the last buffered bytes also gives false.
  return std::fclose(file) == 0 && ok;
}

}  // namespace headless
