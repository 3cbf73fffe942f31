// fonts.h: realised fonts, for the text code in platform/gdi/.
//
// A font object (HFONT) is only its LOGFONT. The first time text is drawn or
// measured with it, it is realised: matched to a face on the machine
// (font_match.cpp), opened at its pixel size (font_face.cpp), or, when the
// machine has no font at all, the built-in bitmap font (bitmap_font.cpp).
// Realised fonts keep their glyphs, rasterised once, for the run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/dc.h"

namespace gdi::detail {

// One rasterised glyph: coverage 0 (none) to 255 (full), width * height,
// placed at (pen + left, baseline - top).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

struct FontMetrics {
  int ascent = 0;   // baseline to the top of the cell
  int descent = 0;  // baseline to the bottom of the cell
  int internal_leading = 0;
  int external_leading = 0;
  int ave_char_width = 0;
  int max_char_width = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool fixed_pitch = false;
  bool outline = false;      // a scalable face, not the bitmap font
  int underline_offset = 0;  // below the baseline, to the line's top
  int line_thickness = 1;    // underline and strike-out
  int strikeout_offset = 0;  // above the baseline, to the line's top
  int height() const { return ascent + descent; }
};

// Where a realised font's glyphs come from.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual Glyph render(char32_t code) = 0;
};

class RealFont {
 public:
  RealFont(FontMetrics metrics, std::unique_ptr<GlyphSource> source, bool underline, bool strikeout)
      : metrics_(metrics),
        source_(std::move(source)),
        underline_(underline),
        strikeout_(strikeout) {}

  const FontMetrics& metrics() const { return metrics_; }
  void set_metrics(const FontMetrics& metrics) { metrics_ = metrics; }
  bool underline() const { return underline_; }
  bool strikeout() const { return strikeout_; }
  // The glyph for a code point, rendered at its first use.
  const Glyph& glyph(char32_t code);
  // A font realised for a surface of a scale above 1 advances by whole
  // pixels of the program's (multiples of the scale), so the widths the
  // program measures add up as they do at 1: a line measured word by word
  // is as wide as measured whole. The glyphs keep the surface's resolution.
  void set_grid(int grid) { grid_ = grid < 1 ? 1 : grid; }
  int advance(char32_t code) { return glyph(code).advance; }

 private:
  FontMetrics metrics_;
  std::unique_ptr<GlyphSource> source_;
  bool underline_;
  bool strikeout_;
  int grid_ = 1;
  std::array<std::unique_ptr<Glyph>, 256> low_{};
  std::unordered_map<char32_t, std::unique_ptr<Glyph>> high_;
};

// The font a LOGFONT describes, realised now or taken from the fonts
// already realised in this run, for a surface of the scale given: its
// sizes that many times the description's, so text is drawn at the
// surface's own resolution. Never null: the bitmap font stands in when
// nothing else can.
std::shared_ptr<RealFont> realise(const LOGFONT& description, int scale = 1);

// The realised font of the DC's selected font (the system font when the
// selection is somehow gone), at the DC's scale: its metrics and glyphs are
// in the surface's pixels.
RealFont& dc_font(Dc& dc);

// A measure in the surface's pixels as the program counts it, in its own
// pixels. Heights are rounded up, so a line drawn fits in the height
// measured; widths (whole multiples of the scale, see set_grid) to the
// nearest.
inline int64_t logical_up(int64_t v, int scale) {
  return scale == 1 || v <= 0 ? v : (v + scale - 1) / scale;
}
inline int64_t logical_nearest(int64_t v, int scale) {
  return scale == 1 || v <= 0 ? v : (v + scale / 2) / scale;
}

// What font_match.cpp finds for a description: a font file and the face in
// it, and the weight and slant it really has, so the rest can be made up.
struct FaceChoice {
  std::string file;
  int index = 0;
  int weight = FW_NORMAL;  // the face's own weight, FW_ scale
  bool italic = false;
  bool fixed_pitch = false;
};
// False when the machine offers no font file for it.
bool match_face(const LOGFONT& description, FaceChoice& choice);

// The face opened at the description's size, or null when the file cannot
// be read as a font.
std::shared_ptr<RealFont> open_outline_font(const FaceChoice& choice, const LOGFONT& description);

// The built-in bitmap font at roughly the description's size and weight.
std::shared_ptr<RealFont> bitmap_font(const LOGFONT& description);

// The cell height a description asks for when it asks for none.
constexpr int kDefaultCellHeight = 16;

}  // namespace gdi::detail
