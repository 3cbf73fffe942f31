// stock_icons.cpp: the system's own icons, which LoadIcon gives for a null
// instance: the four that message boxes show beside their text (stop,
// question, exclamation, information). They are drawn here, 32 by 32 in
// the 16 colours of the classic desktop, from a few shapes each, and made
// once for the run.
#include <array>
#include <cmath>
#include <memory>

#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kYellow = 0xFFFF00,
                   kBlue = 0x0000FF, kNavy = 0x000080;

// A picture being drawn: every pixel starts transparent; each shape paints
// the pixels whose centres it covers.
struct Canvas {
  IconImage image;
  Canvas() {
    image.width = image.height = kSize;
    image.and_mask.assign(kSize * kSize, 1);
    image.xor_rgb.assign(kSize * kSize, 0);
  }
  template <class Inside>
  void paint(uint32_t colour, Inside inside) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (inside(x + 0.5, y + 0.5)) {
          image.and_mask[y * kSize + x] = 0;
          image.xor_rgb[y * kSize + x] = colour;
        }
  }
  void disc(double cx, double cy, double r, uint32_t colour) {
    paint(colour, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
  }
  void box(double left, double top, double right, double bottom, uint32_t colour) {
    paint(colour,
          [&](double x, double y) { return x >= left && x < right && y >= top && y < bottom; });
  }
  // A stroke of the given width between two points.
  void line(double x0, double y0, double x1, double y1, double width, uint32_t colour) {
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    paint(colour, [&](double x, double y) {
      double t = ((x - x0) * dx + (y - y0) * dy) / length2;
      t = t < 0 ? 0 : t > 1 ? 1 : t;
      return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
    });
  }
  // The triangle with its apex at the top centre and its base along the
  // bottom, grown by grow on every side.
  void triangle(double grow, uint32_t colour) {
    const double apex_y = 2 - grow, base_y = 29 + grow, half = 14 + grow;
    paint(colour, [&](double x, double y) {
      if (y < apex_y || y > base_y) return false;
      return std::abs(x - 16) <= half * (y - apex_y) / (base_y - apex_y);
    });
  }
};

// A disc with a black rim, the face of three of the four.
void rimmed_disc(Canvas& c, uint32_t colour) {
  c.disc(16, 16, 15, kBlack);
  c.disc(16, 16, 13.6, colour);
}

IconImage stop_sign() {
  Canvas c;
  rimmed_disc(c, kRed);
  c.line(10.5, 10.5, 21.5, 21.5, 3.6, kWhite);
  c.line(21.5, 10.5, 10.5, 21.5, 3.6, kWhite);
  return c.image;
}

IconImage question() {
  Canvas c;
  rimmed_disc(c, kWhite);
  // The hook of the mark: the upper part of a ring, then a stroke down to
  // the stem, and the dot.
  c.paint(kBlue, [](double x, double y) {
    double r = std::hypot(x - 16, y - 12.5);
    return r >= 3 && r <= 6.4 && (y <= 12.5 || x >= 16);
  });
  c.line(19, 15.5, 16, 18.5, 3.4, kBlue);
  c.box(14.3, 18, 17.7, 21, kBlue);
  c.box(14.3, 23, 17.7, 26.4, kBlue);
  return c.image;
}

IconImage exclamation() {
  Canvas c;
  c.triangle(1.2, kBlack);
  c.triangle(-0.8, kYellow);
  c.line(16, 11, 16, 20, 3.4, kBlack);
  c.box(14.3, 23, 17.7, 26.4, kBlack);
  return c.image;
}

IconImage information() {
  Canvas c;
  rimmed_disc(c, kWhite);
  c.box(14.3, 6.6, 17.7, 10, kNavy);
  c.box(12.6, 12.6, 17.7, 15.2, kNavy);
  c.box(14.3, 12.6, 17.7, 24, kNavy);
  c.box(12.6, 23, 19.4, 25.6, kNavy);
  return c.image;
}

}  // namespace

std::shared_ptr<const IconImage> stock_icon(unsigned id) {
  // IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, in that order.
  constexpr unsigned kFirst = 32513;
  static const std::array<std::shared_ptr<const IconImage>, 4> made = {
      std::make_shared<const IconImage>(stop_sign()),
      std::make_shared<const IconImage>(question()),
      std::make_shared<const IconImage>(exclamation()),
      std::make_shared<const IconImage>(information()),
  };
  if (id < kFirst || id >= kFirst + made.size()) return nullptr;
  return made[id - kFirst];
}

}  // namespace gdi
