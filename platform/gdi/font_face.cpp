// font_face.cpp: a font file opened with FreeType at one pixel size, its
// metrics in the classic terms, and its glyphs rasterised as grayscale
// coverage.
//
// A face, once opened, stays open for the run and is shared by every size of
// it; each realised size has a FreeType size object of its own. A weight or
// slant the file lacks is made up (emboldened, slanted), so bold and italic
// always differ from the regular face.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/gdi/font_libs.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

FT_Library library = nullptr;
bool library_tried = false;
int faces_opened = 0;
const detail::FontLibs* L = nullptr;  // set with the library

FT_Library the_library() {
  if (!library_tried) {
    library_tried = true;
    L = detail::font_libs();
    if (!L || L->FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  return library;
}

// Faces by file and index; a file that failed is remembered as null.
std::map<std::pair<std::string, int>, FT_Face>& faces() {
  static std::map<std::pair<std::string, int>, FT_Face> m;
  return m;
}

FT_Face open_face(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  auto it = faces().find(key);
  if (it != faces().end()) return it->second;
  FT_Face face = nullptr;
  FT_Library lib = the_library();
  if (!lib || L->FT_New_Face(lib, file.c_str(), index, &face) != 0) face = nullptr;
  if (face && !FT_IS_SCALABLE(face)) {
    L->FT_Done_Face(face);
    face = nullptr;
  }
  if (face) {
    L->FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    ++faces_opened;
  }
  faces()[key] = face;
  return face;
}

class OutlineSource : public detail::GlyphSource {
 public:
  OutlineSource(FT_Face face, FT_Size size, bool embolden, bool slant)
      : face_(face), size_(size), embolden_(embolden), slant_(slant) {}
  ~OutlineSource() override { L->FT_Done_Size(size_); }

  detail::Glyph render(char32_t code) override {
    detail::Glyph g;
    if (code < 0x20 || (code >= 0x7F && code < 0xA0 && code != 0x81 && code != 0x8D &&
                        code != 0x8F && code != 0x90 && code != 0x9D))
      return g;  // control characters take no room
    L->FT_Activate_Size(size_);
    FT_UInt index = L->FT_Get_Char_Index(face_, code);
    if (L->FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) L->FT_GlyphSlot_Embolden(slot);
    if (slant_) L->FT_GlyphSlot_Oblique(slot);
    g.advance = int((slot->advance.x + 32) >> 6);
    if (L->FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(b.width);
    g.height = int(b.rows);
    g.coverage.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
      const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
      for (int x = 0; x < g.width; ++x) {
        uint8_t a;
        if (b.pixel_mode == FT_PIXEL_MODE_MONO)
          a = ((row[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
        else
          a = b.num_grays == 256 || b.num_grays < 2 ? row[x]
                                                    : uint8_t(row[x] * 255 / (b.num_grays - 1));
        g.coverage[size_t(y) * g.width + x] = a;
      }
    }
    return g;
  }

 private:
  FT_Face face_;
  FT_Size size_;
  bool embolden_;
  bool slant_;
};

// Halves away from zero, as lround does (exactly so below 2^52), written out
// so that the program needs no maths library of its own before any text.
long round_half_away(double v) {
  long whole = static_cast<long>(v);
  const double rest = v - static_cast<double>(whole);
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  return whole;
}

int round_int(double v) { return int(round_half_away(v)); }

}  // namespace

int opened_font_faces() { return faces_opened; }

namespace detail {

std::shared_ptr<RealFont> open_outline_font(const FaceChoice& choice, const LOGFONT& d) {
  FT_Face face = open_face(choice.file, choice.index);
  if (!face || face->units_per_EM == 0) return nullptr;

  const TT_OS2* os2 = static_cast<const TT_OS2*>(L->FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double upm = face->units_per_EM;
  double asc_units = face->ascender, desc_units = -face->descender;
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc_units = os2->usWinAscent;
    desc_units = os2->usWinDescent;
  }
  if (asc_units + desc_units <= 0) {
    asc_units = upm * 0.8;
    desc_units = upm * 0.2;
  }

  // Negative heights are the character (em) height, positive ones the cell.
  int h = d.lfHeight == 0 ? kDefaultCellHeight : d.lfHeight;
  h = std::clamp(h, -1000, 1000);
  double em_px = h < 0 ? -h : h * upm / (asc_units + desc_units);
  if (em_px < 1) em_px = 1;
  const double scale = em_px / upm;

  FT_Size size = nullptr;
  if (L->FT_New_Size(face, &size) != 0) return nullptr;
  L->FT_Activate_Size(size);
  if (L->FT_Set_Char_Size(face, 0, FT_F26Dot6(round_half_away(em_px * 64)), 72, 72) != 0) {
    L->FT_Done_Size(size);
    return nullptr;
  }

  const int asked_weight = d.lfWeight <= 0 ? FW_NORMAL : d.lfWeight;
  const bool embolden = asked_weight >= FW_SEMIBOLD && choice.weight < FW_SEMIBOLD;
  const bool slant = d.lfItalic && !choice.italic;

  FontMetrics m;
  m.ascent = round_int(asc_units * scale);
  m.descent = h > 0 ? std::max(0, h - m.ascent) : round_int(desc_units * scale);
  if (m.ascent + m.descent < 1) m.ascent = 1;
  m.internal_leading = std::max(0, m.height() - round_int(em_px));
  const double line_units = face->ascender - face->descender +
                            std::max(0, face->height - (face->ascender - face->descender));
  m.external_leading = std::max(0, round_int((line_units - asc_units - desc_units) * scale));
  m.max_char_width = std::max(1, round_int(face->max_advance_width * scale));
  m.weight = embolden ? std::max(asked_weight, int(FW_BOLD)) : choice.weight;
  m.italic = d.lfItalic || choice.italic;
  m.fixed_pitch = choice.fixed_pitch || FT_IS_FIXED_WIDTH(face);
  m.outline = true;
  m.line_thickness = std::max(1, round_int(face->underline_thickness * scale));
  m.underline_offset =
      std::max(1, round_int(-face->underline_position * scale) - m.line_thickness / 2);
  // The underline stays within the cell, so it is never lost to the clip of
  // a line drawn just its height tall.
  m.underline_offset = std::max(1, std::min(m.underline_offset, m.descent - m.line_thickness));
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0)
    m.strikeout_offset = round_int(os2->yStrikeoutPosition * scale) + m.line_thickness / 2;
  else
    m.strikeout_offset = m.ascent / 3 + m.line_thickness / 2;

  auto font =
      std::make_shared<RealFont>(m, std::make_unique<OutlineSource>(face, size, embolden, slant),
                                 d.lfUnderline != 0, d.lfStrikeOut != 0);
  // The average width as the classic metrics give it: the face's own figure
  // when it has one, else the width of an 'x'.
  int ave = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                ? round_int(os2->xAvgCharWidth * scale)
                : font->advance(U'x');
  if (embolden) ave += 1;
  FontMetrics with_ave = m;
  with_ave.ave_char_width = std::max(1, ave);
  font->set_metrics(with_ave);
  return font;
}

}  // namespace detail
}  // namespace gdi
