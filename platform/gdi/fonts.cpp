// fonts.cpp: font objects (CreateFont, CreateFontIndirect, GetObject) and
// the fonts realised from them, kept for the run.
#include "platform/gdi/fonts.h"

#include <algorithm>
#include <cstring>

#include "platform/core/out_of_memory.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi::detail {
namespace {

// Realised fonts by what decides their look. A program that makes a great
// many sizes has the oldest dropped from here; fonts objects that use them
// keep their own reference.
constexpr size_t kMaxRealised = 64;
constexpr size_t kMaxHighGlyphs = 4096;

struct Key {
  LOGFONT look{};
  int grid = 1;  // the scale it is realised for
  bool operator==(const Key& other) const {
    return grid == other.grid && std::memcmp(&look, &other.look, sizeof look) == 0;
  }
};

Key key_of(const LOGFONT& d) {
  Key k;
  k.look.lfHeight = d.lfHeight == 0 ? int16_t(kDefaultCellHeight) : d.lfHeight;
  k.look.lfWeight = d.lfWeight <= 0 ? int16_t(FW_NORMAL) : d.lfWeight;
  k.look.lfItalic = d.lfItalic != 0;
  k.look.lfUnderline = d.lfUnderline != 0;
  k.look.lfStrikeOut = d.lfStrikeOut != 0;
  k.look.lfPitchAndFamily = d.lfPitchAndFamily;
  std::memcpy(k.look.lfFaceName, d.lfFaceName, strnlen(d.lfFaceName, LF_FACESIZE - 1));
  return k;
}

std::vector<std::pair<Key, std::shared_ptr<RealFont>>>& realised_fonts() {
  static std::vector<std::pair<Key, std::shared_ptr<RealFont>>> v;
  return v;
}

}  // namespace

const Glyph& RealFont::glyph(char32_t code) {
  std::unique_ptr<Glyph>* slot;
  if (code < low_.size()) {
    slot = &low_[code];
  } else {
    // Glyphs beyond Latin-1 are kept up to a bound, then rendered afresh,
    // so text from every corner of Unicode cannot grow the cache without end.
    if (high_.size() >= kMaxHighGlyphs && !high_.count(code)) high_.clear();
    slot = &high_[code];
  }
  if (!*slot) {
    *slot = std::make_unique<Glyph>(source_->render(code));
    if (grid_ > 1 && (*slot)->advance > 0)
      (*slot)->advance = std::max(grid_, ((*slot)->advance + grid_ / 2) / grid_ * grid_);
  }
  return **slot;
}

std::shared_ptr<RealFont> realise(const LOGFONT& description, int scale) {
  Key key = key_of(description);
  if (scale > 1) {
    auto times = [scale](int16_t v) {
      return int16_t(std::clamp(int(v) * scale, int(INT16_MIN), int(INT16_MAX)));
    };
    key.look.lfHeight = times(key.look.lfHeight);
    key.grid = scale;
  }
  auto& fonts = realised_fonts();
  for (auto& entry : fonts)
    if (entry.first == key) return entry.second;
  std::shared_ptr<RealFont> font;
  FaceChoice choice;
  if (match_face(key.look, choice)) font = open_outline_font(choice, key.look);
  if (!font) font = bitmap_font(key.look);
  // Shared with no other key, so the grid is this font's alone.
  font->set_grid(key.grid);
  if (fonts.size() >= kMaxRealised) fonts.erase(fonts.begin());
  fonts.emplace_back(key, font);
  return font;
}

RealFont& dc_font(Dc& d) {
  Font* f = font(d.font);
  if (!f) f = font(stock_handle(SYSTEM_FONT));
  if (!f->realised || f->realised_scale != d.scale) {
    f->realised = realise(f->description, d.scale);
    f->realised_scale = d.scale;
  }
  return *f->realised;
}

}  // namespace gdi::detail

using namespace gdi::detail;

HFONT CreateFontIndirect(const LOGFONT* logfont) {
  return core::unless_out_of_memory<HFONT>(nullptr, [&]() -> HFONT {
    if (!logfont) return nullptr;
    auto f = std::make_unique<Font>();
    f->description = *logfont;
    // The name is kept as given, but always terminated within its field.
    f->description.lfFaceName[LF_FACESIZE - 1] = '\0';
    return reinterpret_cast<HFONT>(add_font(std::move(f)));
  });
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outputPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = int16_t(height);
  lf.lfWidth = int16_t(width);
  lf.lfEscapement = int16_t(escapement);
  lf.lfOrientation = int16_t(orientation);
  lf.lfWeight = int16_t(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outputPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  uintptr_t h = reinterpret_cast<uintptr_t>(object);
  if (kind_of(h) == core::Kind::font) {
    const Font* f = font(h);
    if (!f) return 0;
    if (!buffer) return int(sizeof(LOGFONT));
    if (size <= 0) return 0;
    int n = std::min(size, int(sizeof(LOGFONT)));
    std::memcpy(buffer, &f->description, size_t(n));
    return n;
  }
  return 0;
}
