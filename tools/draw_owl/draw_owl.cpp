// draw_owl: draws the eighteen pictures of the Owl eye set and writes them as
// OUTPUT_DIRECTORY/300.ico ... 317.ico (32 by 32, 16 colours, transparent
// around the bird), from which mkeyes makes the set's module.
//
// Usage: draw_owl OUTPUT_DIRECTORY
//
// Icon 300 + k shows picture k of a set: 0 to 8 the gaze (0 up-right,
// 1 down-left, 2 down, 3 down-right, 4 right, 5 crossed, 6 up, 7 up-left,
// 8 left), 9 straight ahead, 10 to 13 the lids coming down to closed, and 14
// to 17 the set's own animation: a slow wink of the right eye, closed at 17.
// The owl is a grey bird with ear tufts, a pale facial disc, round yellow
// eyes and a small olive beak. Plain geometry on pixel centres, so every run
// writes the same bytes.
#include <cmath>
#include <string>

#include "tools/common/ico_writer.h"

namespace {

using namespace ico_writer;

struct Eye {
  double pupil_dx, pupil_dy;  // from the eye's centre, in pixels
  double lid;                 // 0 open to 1 closed
};

struct Pose {
  Eye left, right;
};

constexpr double kD = 2.2;     // a diagonal look
constexpr double kS = 2.6;     // a straight look
constexpr double kRest = 0.0;  // owls stare: no lid at rest
constexpr double kDown = 0.22;

const Pose kPoses[18] = {
    {{kD, -kD, kRest}, {kD, -kD, kRest}},     // 0 up and right
    {{-kD, kD, kDown}, {-kD, kD, kDown}},     // 1 down and left
    {{0, kS, kDown}, {0, kS, kDown}},         // 2 down
    {{kD, kD, kDown}, {kD, kD, kDown}},       // 3 down and right
    {{kS, 0, kRest}, {kS, 0, kRest}},         // 4 right
    {{2.4, 0.8, kRest}, {-2.4, 0.8, kRest}},  // 5 crossed, towards the beak
    {{0, -kS, kRest}, {0, -kS, kRest}},       // 6 up
    {{-kD, -kD, kRest}, {-kD, -kD, kRest}},   // 7 up and left
    {{-kS, 0, kRest}, {-kS, 0, kRest}},       // 8 left
    {{0, 0, kRest}, {0, 0, kRest}},           // 9 straight ahead
    {{0, 0.6, 0.36}, {0, 0.6, 0.36}},         // 10 lids a third down
    {{0, 1.0, 0.52}, {0, 1.0, 0.52}},         // 11 half down
    {{0, 2.0, 0.76}, {0, 2.0, 0.76}},         // 12 nearly shut
    {{0, 0, 1.0}, {0, 0, 1.0}},               // 13 closed
    {{0, 0, kRest}, {0, 0.4, 0.36}},          // 14 the wink begins
    {{0, 0, kRest}, {0, 1.0, 0.55}},          // 15
    {{0, 0, kRest}, {0, 2.0, 0.78}},          // 16
    {{0, 0, kRest}, {0, 0, 1.0}},             // 17 the right eye shut
};

// Geometry, in pixels; centres lie between pixels so shapes are symmetric.
constexpr double kHeadCx = 16.0, kHeadCy = 17.5, kHeadRx = 14.6, kHeadRy = 13.6;
constexpr double kEyeCy = 10.0, kLeftCx = 10.0, kRightCx = 22.0;
constexpr double kEyeR = 5.6, kPupilR = 2.3;
constexpr double kDiscR = 7.6;

double dist2(double x, double y, double cx, double cy, double rx, double ry) {
  double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

void set(Picture& px, int x, int y, uint8_t c) {
  if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[y * kSize + x] = c;
}

// Whether (x, y) is inside the head with its two ear tufts.
bool in_head(double x, double y) {
  if (dist2(x, y, kHeadCx, kHeadCy, kHeadRx, kHeadRy) <= 1.0) return true;
  // Each tuft a triangle leaning outwards from the top of the head.
  for (int side = -1; side <= 1; side += 2) {
    double tip_x = kHeadCx + side * 12.0, tip_y = 1.0;
    double base_a = kHeadCx + side * 4.0, base_b = kHeadCx + side * 12.5, base_y = 7.5;
    if (y < tip_y || y > base_y) continue;
    double t = (y - tip_y) / (base_y - tip_y);  // 0 at the tip, 1 at the base
    double a = tip_x + (base_a - tip_x) * t, b = tip_x + (base_b - tip_x) * t;
    if (x >= std::fmin(a, b) && x <= std::fmax(a, b)) return true;
  }
  return false;
}

void draw_head(Picture& px) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double fx = x + 0.5, fy = y + 0.5;
      if (!in_head(fx, fy)) continue;
      bool edge = !in_head(fx - 1, fy) || !in_head(fx + 1, fy) || !in_head(fx, fy - 1) ||
                  !in_head(fx, fy + 1);
      set(px, x, y, edge ? kBlack : kGrey);
    }
  // The pale facial disc: a ring round each eye, joined above the beak.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double fx = x + 0.5, fy = y + 0.5;
      if (px[y * kSize + x] != kGrey) continue;
      if (dist2(fx, fy, kLeftCx, kEyeCy + 0.6, kDiscR, kDiscR) <= 1.0 ||
          dist2(fx, fy, kRightCx, kEyeCy + 0.6, kDiscR, kDiscR) <= 1.0)
        set(px, x, y, kSilver);
    }
  // Breast feathers: little dark chevrons on the lower head.
  const int chevrons[][2] = {{9, 23}, {15, 22}, {21, 23}, {12, 27}, {18, 27}};
  for (const auto& c : chevrons) {
    set(px, c[0], c[1], kBlack);
    set(px, c[0] + 1, c[1] + 1, kBlack);
    set(px, c[0] + 2, c[1], kBlack);
  }
}

void draw_beak(Picture& px) {
  // A small beak pointing down between the eyes: k outline, o olive.
  const char* rows[] = {"kkkk", "kook", "kook", ".kk."};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      if (rows[r][c] == 'k') set(px, 14 + c, 14 + r, kBlack);
      if (rows[r][c] == 'o') set(px, 14 + c, 14 + r, kOlive);
    }
}

void draw_eye(Picture& px, double cx, const Eye& e) {
  const double top = kEyeCy - kEyeR + 1.0, bottom = kEyeCy + kEyeR - 1.0;
  const double lid_y = top + e.lid * (bottom - top);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double fx = x + 0.5, fy = y + 0.5;
      double d = dist2(fx, fy, cx, kEyeCy, kEyeR, kEyeR);
      if (d > 1.0) continue;
      uint8_t c;
      if (dist2(fx, fy, cx, kEyeCy, kEyeR - 1.0, kEyeR - 1.0) > 1.0) {
        c = kBlack;  // the rim
      } else if (e.lid >= 1.0) {
        // Closed: a feathered lid with a dark crease along its lower edge.
        c = fy > bottom - 1.4 ? kBlack : kGrey;
      } else if (fy < lid_y) {
        c = kGrey;
      } else if (fy < lid_y + 1.0 && e.lid > 0.0) {
        c = kBlack;  // the edge of a lowered lid
      } else if (dist2(fx, fy, cx + e.pupil_dx, kEyeCy + e.pupil_dy, kPupilR, kPupilR) <= 1.0) {
        c = kBlack;
      } else {
        c = kYellow;
      }
      set(px, x, y, c);
    }
  // A glint keeps an open eye bright, up and to the left of the pupil.
  if (e.lid < 0.5) {
    int gx = int(std::floor(cx + e.pupil_dx - 1.0)),
        gy = int(std::floor(kEyeCy + e.pupil_dy - 1.0));
    if (gy + 0.5 >= lid_y + 1.0) set(px, gx, gy, kWhite);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_owl OUTPUT_DIRECTORY\n");
    return 2;
  }
  for (int k = 0; k < 18; ++k) {
    Picture px = blank();
    draw_head(px);
    draw_eye(px, kLeftCx, kPoses[k].left);
    draw_eye(px, kRightCx, kPoses[k].right);
    draw_beak(px);
    std::string path = std::string(argv[1]) + "/" + std::to_string(300 + k) + ".ico";
    if (!write_ico(path, px)) {
      std::fprintf(stderr, "draw_owl: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
