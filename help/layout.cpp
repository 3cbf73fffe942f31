// layout.cpp: words into lines. Lines break at blanks; a word wider than the
// line stays whole, on a line of its own.
#include "help/layout.h"

#include <algorithm>

namespace help {
namespace {

// A piece of text without blanks, cut from one span. A word and the full stop after a link are two
// of these when the link ends between them.
struct Word {
  std::string text;
  // The link's number in Layout::link_targets, not the topic it leads to; -1 outside a link.
  int link = -1;
  bool space_before = false;
  int broken = -1;  // the broken link it belongs to
};

// Appends to the Layout it is given, so one Builder serves a whole topic: links are numbered on
// from block to block, and a new word can join the last run.
class Builder {
 public:
  Builder(Layout& layout, const Measure& measure) : out_(layout), measure_(measure) {}

  // Lays out words from left to the right edge, starting at y; returns the
  // y below the last line.
  int flow(const std::vector<Word>& words, Face face, int left, int right, int y, int block) {
    block_ = block;
    const FaceMetrics& m = measure_.faces[face];
    const int space = measure_.width(face, " ");
    int x = left;
    bool empty = true;
    for (const Word& w : words) {
      int width = measure_.width(face, w.text);
      int gap = (!empty && w.space_before) ? space : 0;
      // A line breaks only where a blank stood, so punctuation right after a link stays with it
      // even past the edge. With right at 100, a blank of 5 and a word of 8, x at 90 gives 103 and
      // wraps; a sum of exactly 100 still fits.
      if (!empty && w.space_before && x + gap + width > right) {
        y += m.height;
        x = left;
        gap = 0;
        empty = true;
      }
      place(w, face, x + gap, y, width, gap);
      x += gap + width;
      empty = false;
    }
    // A block without words takes no line, so y comes back unchanged.
    return empty ? y : y + m.height;
  }

  void place(const Word& w, Face face, int x, int y, int width, int gap) {
    // A word of the same kind just before on the line joins its run, so a
    // line is drawn in few calls and a link's underline runs under its
    // blanks too.
    if (!out_.runs.empty()) {
      Run& last = out_.runs.back();
      if (last.y == y && last.face == face && last.link == w.link && last.broken == w.broken &&
          last.x + last.width + gap == x) {
        if (gap) last.text.push_back(' ');
        last.text += w.text;
        // Measured as a whole, since joined text may not be as wide as the sum of its words. If it
        // differs, the adjacency test above fails for the next word, which then starts a run of
        // its own.
        last.width = measure_.width(face, last.text);
        extend_link(last);
        return;
      }
    }
    Run run{x, y, face, w.link, w.text, width};
    run.broken = w.broken;
    run.block = block_;
    run.space_before = w.space_before;
    out_.runs.push_back(run);
    // Each run of a link adds one rectangle, so a link wrapped over two lines has two. The empty
    // one must be there before extend_link, which fills in the last.
    if (w.link >= 0) out_.link_rects[size_t(w.link)].push_back({});
    if (w.broken >= 0) out_.broken_rects[size_t(w.broken)].push_back({});
    extend_link(out_.runs.back());
  }

  void extend_link(const Run& r) {
    const Rect box{r.x, r.y, r.x + r.width, r.y + measure_.faces[r.face].height};
    if (r.link >= 0) out_.link_rects[size_t(r.link)].back() = box;
    if (r.broken >= 0) out_.broken_rects[size_t(r.broken)].back() = box;
  }

  // The words of a block, each link numbered.
  std::vector<Word> words_of(const Block& b) {
    std::vector<Word> words;
    // Kept across spans, so a blank that ends one span counts before the first word of the next.
    bool space = false;
    for (const Span& s : b.spans) {
      int link = -1, broken = -1;
      if (s.target >= 0) {
        // The number is the index about to be filled, so link_targets and link_rects must grow
        // together. A link of blanks alone still takes a number, with no rectangles.
        link = int(out_.link_targets.size());
        out_.link_targets.push_back(s.target);
        out_.link_rects.emplace_back();
      } else if (!s.broken.empty()) {
        broken = int(out_.broken_ids.size());
        out_.broken_ids.push_back(s.broken);
        out_.broken_rects.emplace_back();
      }
      size_t i = 0;
      while (i < s.text.size()) {
        if (s.text[i] == ' ' || s.text[i] == '\t') {
          space = true;
          ++i;
          continue;
        }
        size_t end = s.text.find_first_of(" \t", i);
        if (end == std::string::npos) end = s.text.size();
        // Blanks that open the block are dropped, as no word stands before them.
        words.push_back(Word{s.text.substr(i, end - i), link, space && !words.empty(), broken});
        space = false;
        i = end;
      }
    }
    return words;
  }

 private:
  Layout& out_;
  const Measure& measure_;
  int block_ = -1;
};

}  // namespace

Layout lay_out(const HelpFile& file, int topic, int width, const Measure& measure) {
  Layout layout;
  if (topic < 0 || size_t(topic) >= file.topics.size()) return layout;
  const Topic& t = file.topics[size_t(topic)];
  Builder b(layout, measure);
  const int left = kMargin;
  // Keeps a column of at least 40 pixels in a very narrow view: a width of 50 gives 58 here, not
  // 32.
  const int right = std::max(left + 40, width - kMargin);
  const int body = measure.faces[kBodyFace].height;

  int y = kMargin - 4;
  // The title is wrapped in a block to go through the same word flow; block number -1 marks its
  // runs.
  y = b.flow(b.words_of(Block{BlockKind::heading, {Span{t.title, -1, {}}}}), kTitleFace, left,
             right, y, -1);
  y += body / 2;
  BlockKind previous = BlockKind::heading;
  for (size_t i = 0; i < t.blocks.size(); ++i) {
    const Block& block = t.blocks[i];
    switch (block.kind) {
      case BlockKind::heading:
        y += body * 3 / 4;
        y = b.flow(b.words_of(block), kHeadingFace, left, right, y, int(i));
        y += body / 4;
        break;
      case BlockKind::paragraph:
        if (i > 0) y += body / 2;
        y = b.flow(b.words_of(block), kBodyFace, left, right, y, int(i));
        break;
      case BlockKind::bullet: {
        // Bullets in a row stand closer: with a body height of 20, 4 pixels after another bullet,
        // 10 after any other block, none at the topic's start.
        y += previous == BlockKind::bullet ? body / 5 : (i > 0 ? body / 2 : 0);
        const int mark = std::max(4, body / 4);
        const int mark_top = y + (measure.faces[kBodyFace].ascent - mark) * 2 / 3;
        layout.bullets.push_back({left + 6, mark_top, left + 6 + mark, mark_top + mark});
        y = b.flow(b.words_of(block), kBodyFace, left + kBulletIndent, right, y, int(i));
        break;
      }
      case BlockKind::example: {
        y += i > 0 ? body / 2 : 0;
        const int line = measure.faces[kExampleFace].height;
        const int top = y;
        y += kExamplePadding;
        for (size_t n = 0; n < block.spans.size(); ++n) {
          const Span& s = block.spans[n];
          // An empty line makes no run but still moves y down, and run.line keeps counting it.
          if (!s.text.empty()) {
            Run run{left + kExamplePadding,
                    y,
                    kExampleFace,
                    -1,
                    s.text,
                    measure.width(kExampleFace, s.text)};
            run.block = int(i);
            run.line = int(n);
            layout.runs.push_back(run);
          }
          y += line;
        }
        y += kExamplePadding;
        int widest = 0;
        // Runs above top belong to earlier examples and must not widen this box.
        for (const Run& r : layout.runs)
          if (r.face == kExampleFace && r.y >= top) widest = std::max(widest, r.width);
        // Example lines never wrap, so the box may pass the right edge: from left 18, a line of
        // 400 puts its right side at 434 or beyond.
        layout.example_boxes.push_back(
            {left, top, std::max(right, left + widest + 2 * kExamplePadding), y});
        break;
      }
    }
    previous = block.kind;
  }
  layout.height = y + kMargin;
  return layout;
}

}  // namespace help
