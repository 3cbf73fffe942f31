// draw_icons: draws the fourteen faces of the built-in eye set and writes
// them as resources/icons/200.ico ... 213.ico (32 by 32, 16 colours, with an
// AND mask for the transparent background).
//
// Usage: draw_icons OUTPUT_DIRECTORY
//
// Icon 200 + k shows picture k: 0 up-right, 1 down-left, 2 down, 3 down-right,
// 4 right, 5 crossed, 6 up, 7 up-left, 8 left, 9 straight ahead, 10 lids a
// third down, 11 lids half down, 12 nearly shut, 13 closed. The drawing is
// plain geometry on pixel centres, so the output is the same on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ico_writer.h"

namespace {

using namespace ico_writer;
struct Face {
  // Pupil offsets from each eye's centre, in pixels (left eye, right eye).
  double left_dx, left_dy, right_dx, right_dy;
  // How far the upper lid comes down, 0 (open) to 1 (closed).
  double lid;
};

constexpr double kDiag = 3.0;
constexpr double kRestLid = 0.14;
constexpr double kLookDownLid = 0.30;

// The pictures in the order of their offsets.
const Face kFaces[14] = {
    {kDiag, -kDiag, kDiag, -kDiag, kRestLid},      // 0 up and right
    {-kDiag, kDiag, -kDiag, kDiag, kLookDownLid},  // 1 down and left
    {0, 3.0, 0, 3.0, kLookDownLid},                // 2 down
    {kDiag, kDiag, kDiag, kDiag, kLookDownLid},    // 3 down and right
    {3.2, 0, 3.2, 0, kRestLid},                    // 4 right
    {3.0, 1.0, -3.0, 1.0, kRestLid},               // 5 crossed: pupils towards the nose
    {0, -3.0, 0, -3.0, kRestLid},                  // 6 up
    {-kDiag, -kDiag, -kDiag, -kDiag, kRestLid},    // 7 up and left
    {-3.2, 0, -3.2, 0, kRestLid},                  // 8 left
    {0, 0, 0, 0, kRestLid},                        // 9 straight ahead
    {0, 1.0, 0, 1.0, 0.40},                        // 10 lids a third of the way down
    {0, 1.0, 0, 1.0, 0.55},                        // 11 lids half down
    {0, 3.0, 0, 3.0, 0.78},                        // 12 nearly shut, a slit of pupil
    {0, 0, 0, 0, 1.0},                             // 13 closed
};

// Eye geometry: two ellipses side by side in the upper half.
constexpr double kEyeRx = 7.3, kEyeRy = 7.3;
constexpr double kEyeCy = 8.5;
constexpr double kLeftCx = 8.5, kRightCx = 23.5;
constexpr double kPupilR = 2.6;

double ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

void draw_eye(std::vector<uint8_t>& px, double cx, double pdx, double pdy, double lid) {
  // The inside of the eye runs from top to bottom; the lid covers the part
  // above lid_y, and a dark rim marks its edge.
  double inner_top = kEyeCy - (kEyeRy - 1.0), inner_bottom = kEyeCy + (kEyeRy - 1.0);
  double lid_y = inner_top + lid * (inner_bottom - inner_top);
  for (int y = 0; y < kSize / 2 + 1; ++y) {
    for (int x = 0; x < kSize; ++x) {
      double fx = x + 0.5, fy = y + 0.5;
      if (ellipse(fx, fy, cx, kEyeCy, kEyeRx, kEyeRy) > 1.0) continue;
      uint8_t& p = px[y * kSize + x];
      if (ellipse(fx, fy, cx, kEyeCy, kEyeRx - 1.0, kEyeRy - 1.0) > 1.0) {
        p = kBlack;  // outline
      } else if (lid >= 1.0) {
        p = fy > inner_bottom - 1.6 ? kBlack : kTeal;  // closed: lid with its lashes line
      } else if (fy < lid_y) {
        p = kTeal;
      } else if (fy < lid_y + 1.0 && lid > kRestLid) {
        p = kBlack;  // the rim of a lowered lid
      } else if (ellipse(fx, fy, cx + pdx, kEyeCy + pdy, kPupilR, kPupilR) <= 1.0) {
        p = kBlack;
      } else {
        p = kSilver;
      }
    }
  }
}

void draw_nose(std::vector<uint8_t>& px) {
  // A short stroke down the middle that turns left at its foot.
  for (int y = 18; y <= 24; ++y) px[y * kSize + 16] = kBlack, px[y * kSize + 15] = kBlack;
  for (int x = 13; x <= 16; ++x) px[25 * kSize + x] = kBlack;
  px[24 * kSize + 14] = kBlack;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_icons OUTPUT_DIRECTORY\n");
    return 2;
  }
  for (int k = 0; k < 14; ++k) {
    const Face& f = kFaces[k];
    std::vector<uint8_t> px(kSize * kSize, kNone);
    draw_eye(px, kLeftCx, f.left_dx, f.left_dy, f.lid);
    draw_eye(px, kRightCx, f.right_dx, f.right_dy, f.lid);
    draw_nose(px);
    std::string path = std::string(argv[1]) + "/" + std::to_string(200 + k) + ".ico";
    if (!write_ico(path, px)) {
      std::fprintf(stderr, "draw_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
