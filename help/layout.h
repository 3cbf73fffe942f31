// layout.h: a topic laid out for a width: lines of text runs in their
// fonts, the boxes behind examples, and where each link lies, in content
// coordinates (0, 0 at the top left of the topic, before scrolling).
//
// Measuring goes through a function, so the layout knows nothing of fonts;
// the viewer measures with the fonts it draws with.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"

namespace help {

enum Face { kTitleFace, kHeadingFace, kBodyFace, kExampleFace, kFaceCount };

struct FaceMetrics {
  int height = 0;  // of a line in this face
  int ascent = 0;
};

struct Measure {
  std::function<int(Face, std::string_view)> width;
  FaceMetrics faces[kFaceCount];
};

struct Run {
  int x = 0, y = 0;  // the top left of the run's line cell
  Face face = kBodyFace;
  int link = -1;  // the link's number in the topic, in reading order
  std::string text;
  int width = 0;
  int broken = -1;  // the broken link it is the text of, or -1
  // Where the text stands in the topic, so it can be copied as written:
  // the block it belongs to (-1 for the title), whether a blank stood
  // before it in the block's text (a line wrapped there, or a link began),
  // and for an example its line in the example.
  int block = -1;
  bool space_before = false;
  int line = 0;
};

// A place in the text of a laid-out topic: a run of Layout::runs and a
// byte offset into its text; places order by run, then offset.
struct TextPos {
  int run = 0;
  int offset = 0;
  auto operator<=>(const TextPos&) const = default;
};
// The text from begin up to end (outside): a selection, a word found.
struct TextRange {
  TextPos begin, end;
  bool operator==(const TextRange&) const = default;
  bool empty() const { return !(begin < end); }
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Layout {
  std::vector<Run> runs;
  std::vector<Rect> example_boxes;
  std::vector<Rect> bullets;                  // the bullet marks
  std::vector<int> link_targets;              // topic of each link
  std::vector<std::vector<Rect>> link_rects;  // each link's pieces
  // Links to topics the file lacks, drawn as plain text: the ids they name
  // and their pieces, so the pointer resting on one can say so.
  std::vector<std::string> broken_ids;
  std::vector<std::vector<Rect>> broken_rects;
  int height = 0;  // of the whole topic
};

// Margins and gaps, in pixels.
constexpr int kMargin = 18;
constexpr int kBulletIndent = 22;
constexpr int kExamplePadding = 8;

Layout lay_out(const HelpFile& file, int topic, int width, const Measure& measure);

}  // namespace help
