// objects.cpp: brushes, pens, fonts and bitmaps: stock objects, creation,
// deletion, and their live counts.
#include "platform/gdi/objects.h"

#include <cstring>
#include <memory>

#include "platform/core/counters.h"
#include "platform/core/out_of_memory.h"

namespace gdi::detail {
namespace {

using core::HandleTable;
using core::Kind;

// The largest bitmap made on request: big enough for any screen, small enough
// that a wild size cannot exhaust memory.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

// Stock and made objects share these tables, so one handle lookup serves both. The stock_ counts
// record how many entries of each table belong to GDI itself. stock is indexed by stock object
// number, and a number that make_tables does not fill stays 0, the null handle.
struct Tables {
  HandleTable<Brush> brushes{Kind::brush};
  HandleTable<Pen> pens{Kind::pen};
  HandleTable<Font> fonts{Kind::font};
  HandleTable<Bitmap> bitmaps{Kind::bitmap};
  uintptr_t stock[18] = {};
  uintptr_t default_bitmap = 0;
  size_t stock_brushes = 0, stock_pens = 0, stock_fonts = 0, stock_bitmaps = 0;
};

Tables& tables();

// Stock entries are taken off so that a program which has deleted everything it made reads 0.
// DeleteObject never removes a stock object, so the difference cannot drop below zero through it.
size_t live_brushes() { return tables().brushes.live() - tables().stock_brushes; }
size_t live_pens() { return tables().pens.live() - tables().stock_pens; }
size_t live_fonts() { return tables().fonts.live() - tables().stock_fonts; }
size_t live_bitmaps() { return tables().bitmaps.live() - tables().stock_bitmaps; }

// Runs once, from the static in tables(). It works on t directly because calling tables() from
// here would enter that static's initialisation a second time, which C++ leaves undefined.
Tables& make_tables() {
  static Tables t;
  auto add_brush = [&](int index, uint32_t rgb, bool hollow) {
    auto b = std::make_unique<Brush>();
    b->rgb = rgb;
    b->hollow = hollow;
    b->stock = true;
    t.stock[index] = t.brushes.add(std::move(b));
    ++t.stock_brushes;
  };
  add_brush(WHITE_BRUSH, 0xFFFFFF, false);
  add_brush(LTGRAY_BRUSH, 0xC0C0C0, false);
  add_brush(GRAY_BRUSH, 0x808080, false);
  add_brush(DKGRAY_BRUSH, 0x404040, false);
  add_brush(BLACK_BRUSH, 0x000000, false);
  // The 0 is no real colour: hollow is tested first, as in brush_color, which then reports no
  // colour at all.
  add_brush(NULL_BRUSH, 0, true);

  auto add_pen = [&](int index, uint32_t rgb, bool hollow) {
    auto p = std::make_unique<Pen>();
    p->rgb = rgb;
    p->hollow = hollow;
    p->stock = true;
    t.stock[index] = t.pens.add(std::move(p));
    ++t.stock_pens;
  };
  add_pen(WHITE_PEN, 0xFFFFFF, false);
  add_pen(BLACK_PEN, 0x000000, false);
  add_pen(NULL_PEN, 0, true);

  // The classic stock fonts, each the desktop's face at the classic size.
  auto add_font = [&](int index, int height, int weight, BYTE pitch_family, const char* face) {
    auto f = std::make_unique<Font>();
    f->stock = true;
    f->description.lfHeight = int16_t(height);
    f->description.lfWeight = int16_t(weight);
    f->description.lfPitchAndFamily = pitch_family;
    f->description.lfCharSet = ANSI_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters. The description starts out zeroed, so the last
    // byte stays 0 and even a cut name is terminated.
    std::strncpy(f->description.lfFaceName, face, LF_FACESIZE - 1);
    t.stock[index] = t.fonts.add(std::move(f));
    ++t.stock_fonts;
  };
  add_font(OEM_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
  add_font(ANSI_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
  add_font(ANSI_VAR_FONT, 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  add_font(SYSTEM_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
  add_font(DEVICE_DEFAULT_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
  add_font(SYSTEM_FIXED_FONT, 15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
  // By the LOGFONT convention a negative height is the character height without internal leading,
  // while the positive heights above are cell heights.
  add_font(DEFAULT_GUI_FONT, -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg");

  // Every memory DC starts with this bitmap, and new_bitmap hands it out for empty sizes. resize
  // leaves its pixel transparent, so the pixel is then set to opaque black, as bitmaps must be
  // opaque throughout.
  auto b = std::make_unique<Bitmap>();
  b->surface.resize(1, 1);
  b->surface.pixels[0] = 0xFF000000;
  b->monochrome = true;
  b->stock = true;
  t.default_bitmap = t.bitmaps.add(std::move(b));
  ++t.stock_bitmaps;

  core::register_live_counter(Kind::brush, live_brushes);
  core::register_live_counter(Kind::pen, live_pens);
  core::register_live_counter(Kind::font, live_fonts);
  core::register_live_counter(Kind::bitmap, live_bitmaps);
  return t;
}

Tables& tables() {
  static Tables& t = make_tables();
  return t;
}

}  // namespace

// Registering the counters with the first GDI call would leave a test that
// makes nothing reading 0 anyway; this makes them known from the start.
[[maybe_unused]] static const bool counters_registered = (tables(), true);

Brush* brush(uintptr_t h) { return tables().brushes.get(h); }
Pen* pen(uintptr_t h) { return tables().pens.get(h); }
Font* font(uintptr_t h) { return tables().fonts.get(h); }
Bitmap* bitmap(uintptr_t h) { return tables().bitmaps.get(h); }

// The kind sits above the low 27 bits: 0x08000005 gives kind 1, while anything below 0x08000000
// gives 0 and is refused. This does not tell whether the object still exists, so callers must
// still look the handle up and check for null.
core::Kind kind_of(uintptr_t handle) {
  uintptr_t kind = handle >> 27;
  if (kind == 0 || kind >= uintptr_t(Kind::count_)) return Kind::count_;
  return Kind(kind);
}

uintptr_t stock_handle(int object) {
  if (object < 0 || object >= int(std::size(tables().stock))) return 0;
  return tables().stock[object];
}

uintptr_t add_font(std::unique_ptr<Font> font) { return tables().fonts.add(std::move(font)); }

uintptr_t default_bitmap() { return tables().default_bitmap; }

uintptr_t new_bitmap(int width, int height, bool monochrome) {
  if (width < 0 || height < 0) return 0;
  // The shared stock bitmap comes back here, not a new one, so a caller must check the stock flag
  // before writing to its pixels.
  if (width == 0 || height == 0) return tables().default_bitmap;
  // Multiplied in 64 bits, since 65536 by 65536 would overflow an int. The limit is 67,108,864
  // pixels: 8192 by 8192 just passes, 8193 by 8192 does not.
  if (int64_t(width) * height > kMaxBitmapPixels) return 0;
  auto b = std::make_unique<Bitmap>();
  b->monochrome = monochrome;
  b->surface.width = width;
  b->surface.height = height;
  b->surface.pixels.assign(size_t(width) * height, 0xFF000000u);
  return tables().bitmaps.add(std::move(b));
}

// The pixel count must match width times height exactly, because code that walks the surface by
// its dimensions would otherwise run past the buffer.
uintptr_t add_bitmap(std::unique_ptr<Bitmap> b) {
  if (!b || b->surface.width < 1 || b->surface.height < 1 ||
      int64_t(b->surface.width) * b->surface.height > kMaxBitmapPixels ||
      b->surface.pixels.size() != size_t(b->surface.width) * b->surface.height)
    return 0;
  // Whatever the caller left in these fields, the bitmap enters the table deletable and selected
  // nowhere.
  b->stock = false;
  b->selected_in = 0;
  return tables().bitmaps.add(std::move(b));
}

}  // namespace gdi::detail

namespace gdi {

// On false, rgb is left untouched.
bool brush_color(HBRUSH handle, uint32_t& rgb) {
  const detail::Brush* b = detail::brush(reinterpret_cast<uintptr_t>(handle));
  if (!b || b->hollow) return false;
  rgb = b->rgb;
  return true;
}

}  // namespace gdi

using namespace gdi::detail;

HGDIOBJ GetStockObject(int object) { return reinterpret_cast<HGDIOBJ>(stock_handle(object)); }

HBRUSH CreateSolidBrush(COLORREF color) {
  return core::unless_out_of_memory<HBRUSH>(nullptr, [&]() -> HBRUSH {
    auto b = std::make_unique<Brush>();
    b->rgb = rgb_of(color);
    return reinterpret_cast<HBRUSH>(tables().brushes.add(std::move(b)));
  });
}

// Deleting a stock object succeeds without doing anything, even while it is selected. A made
// object still selected into a DC is refused with FALSE and stays valid, so the DC never holds a
// dead handle; the && keeps remove from running then. Brushes, pens and fonts count their
// selections, whereas a bitmap names the one DC holding it.
BOOL DeleteObject(HGDIOBJ object) {
  uintptr_t h = reinterpret_cast<uintptr_t>(object);
  Tables& t = tables();
  switch (kind_of(h)) {
    case core::Kind::brush:
      if (Brush* b = t.brushes.get(h)) {
        if (b->stock) return TRUE;
        return b->selections == 0 && t.brushes.remove(h);
      }
      return FALSE;
    case core::Kind::pen:
      if (Pen* p = t.pens.get(h)) {
        if (p->stock) return TRUE;
        return p->selections == 0 && t.pens.remove(h);
      }
      return FALSE;
    case core::Kind::font:
      if (Font* f = t.fonts.get(h)) {
        if (f->stock) return TRUE;
        return f->selections == 0 && t.fonts.remove(h);
      }
      return FALSE;
    case core::Kind::bitmap:
      if (Bitmap* b = t.bitmaps.get(h)) {
        if (b->stock) return TRUE;
        return b->selected_in == 0 && t.bitmaps.remove(h);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Rows of a monochrome bitmap's bits are padded to 16 bits, the most
// significant bit first, 1 for white. A 32-bit bitmap's pixels are 4 bytes
// each, blue, green, red and one unused byte.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  return core::unless_out_of_memory<HBITMAP>(nullptr, [&]() -> HBITMAP {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    bool mono = bitsPerPixel == 1;
    uintptr_t h = new_bitmap(width, height, mono);
    Bitmap* b = bitmap(h);
    // Without bits the new bitmap stays black. The stock test covers a width or height of 0, where
    // writing would alter the bitmap shared by all memory DCs.
    if (!b || b->stock || !bits) return reinterpret_cast<HBITMAP>(h);
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    uint32_t* out = b->surface.pixels.data();
    if (mono) {
      // Rounds up to whole 16-bit words: width 16 takes 2 bytes a row, width 17 takes 4.
      size_t row_bytes = ((size_t(width) + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // For x = 10 this reads byte 1 of the row and shifts by 5, which picks the third bit
          // from the top.
          bool white = (in[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
          out[size_t(y) * width + x] = white ? 0xFFFFFFFFu : 0xFF000000u;
        }
    } else {
      for (size_t i = 0; i < size_t(width) * height; ++i) {
        const uint8_t* p = in + i * 4;
        // Bytes 10 20 30 in hex become 0xFF302010. The fourth byte is skipped and alpha forced to
        // 255, which keeps the bitmap opaque whatever the caller put there.
        out[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      }
    }
    return reinterpret_cast<HBITMAP>(h);
  });
}
