// dc.cpp: device contexts: window surface DCs, memory DCs, selection of
// objects, and the text and background colours.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <memory>

#include "platform/core/counters.h"
#include "platform/core/out_of_memory.h"

namespace gdi::detail {
namespace {

size_t live_dcs();

core::HandleTable<Dc>& table() {
  static core::HandleTable<Dc> t(core::Kind::dc);
  static const bool registered = (core::register_live_counter(core::Kind::dc, live_dcs), true);
  (void)registered;
  return t;
}

size_t live_dcs() { return table().live(); }

[[maybe_unused]] const bool counter_registered = (table(), true);

void select_defaults(Dc& d) {
  d.brush = stock_handle(WHITE_BRUSH);
  d.pen = stock_handle(BLACK_PEN);
  d.font = stock_handle(SYSTEM_FONT);
  brush(d.brush)->selections++;
  pen(d.pen)->selections++;
  font(d.font)->selections++;
}

void attach_bitmap(Dc& d, uintptr_t handle, uintptr_t dc_handle) {
  Bitmap* b = bitmap(handle);
  d.bitmap = handle;
  d.surface = &b->surface;
  d.scale = b->surface.scale;
  d.monochrome = b->monochrome;
  d.palette = b->palette.empty() ? nullptr : &b->palette;
  d.clip = {0, 0, b->surface.width, b->surface.height};
  if (!b->stock) b->selected_in = dc_handle;
}

void detach_bitmap(Dc& d) {
  if (Bitmap* b = bitmap(d.bitmap))
    if (!b->stock) b->selected_in = 0;
  d.bitmap = 0;
  d.surface = nullptr;
  d.palette = nullptr;
}

// Puts back everything a DC holds, so the objects may be deleted.
void release_objects(Dc& d) {
  if (Brush* b = brush(d.brush)) b->selections--;
  if (Pen* p = pen(d.pen)) p->selections--;
  if (Font* f = font(d.font)) f->selections--;
  if (d.memory) detach_bitmap(d);
}

uintptr_t add_dc(std::unique_ptr<Dc> d) { return table().add(std::move(d)); }

}  // namespace

Dc* dc(HDC handle) { return table().get(reinterpret_cast<uintptr_t>(handle)); }

RECT drawable(const Dc& d) {
  RECT r = d.clip;
  if (!d.surface) return {0, 0, 0, 0};
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, d.surface->width);
  r.bottom = std::min<LONG>(r.bottom, d.surface->height);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

uint32_t value_mask(const Dc& d) { return d.palette ? uint32_t(d.palette->size() - 1) : 0xFFFFFFu; }

uint32_t value_of_color(const Dc& d, uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (d.monochrome) return to_monochrome(rgb);
  if (!d.palette) return rgb;
  // The exact entry when there is one (the first of equals), else the
  // nearest by distance in RGB.
  const std::vector<uint32_t>& p = *d.palette;
  uint32_t best = 0;
  int64_t best_distance = INT64_MAX;
  for (size_t i = 0; i < p.size(); ++i) {
    int64_t dr = int64_t((p[i] >> 16) & 0xFF) - ((rgb >> 16) & 0xFF);
    int64_t dg = int64_t((p[i] >> 8) & 0xFF) - ((rgb >> 8) & 0xFF);
    int64_t db = int64_t(p[i] & 0xFF) - (rgb & 0xFF);
    int64_t distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) best = uint32_t(i), best_distance = distance;
    if (distance == 0) break;
  }
  return best;
}

uint32_t color_of_value(const Dc& d, uint32_t value) {
  if (!d.palette) return value & 0xFFFFFF;
  return (*d.palette)[value & value_mask(d)];
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

HDC create_surface_dc(Surface* surface, int origin_x, int origin_y, const RECT& clip) {
  if (!surface) return nullptr;
  auto d = std::make_unique<Dc>();
  const int f = surface->scale;
  d->surface = surface;
  d->scale = f;
  d->origin_x = origin_x * f;
  d->origin_y = origin_y * f;
  d->clip = {clip.left * f, clip.top * f, clip.right * f, clip.bottom * f};
  select_defaults(*d);
  return reinterpret_cast<HDC>(add_dc(std::move(d)));
}

void release_surface_dc(HDC handle) {
  Dc* d = dc(handle);
  if (!d || d->memory) return;
  release_objects(*d);
  table().remove(reinterpret_cast<uintptr_t>(handle));
}

Surface* dc_surface(HDC handle) {
  Dc* d = dc(handle);
  return d ? d->surface : nullptr;
}

}  // namespace gdi

using namespace gdi::detail;

// The DC given (a window's or a memory DC) only needs to be valid, or 0: every
// surface here has the same 32-bit format.
HDC CreateCompatibleDC(HDC compatible) {
  return core::unless_out_of_memory<HDC>(nullptr, [&]() -> HDC {
    if (compatible && !dc(compatible)) return nullptr;
    auto d = std::make_unique<Dc>();
    d->memory = true;
    select_defaults(*d);
    Dc* raw = d.get();
    uintptr_t h = add_dc(std::move(d));
    if (!h) {
      return nullptr;
    }
    attach_bitmap(*raw, default_bitmap(), h);
    return reinterpret_cast<HDC>(h);
  });
}

// Objects still selected are put back rather than left held by a DC that no
// longer exists, so they can be deleted afterwards. DCs of windows belong to
// the window manager (EndPaint, ReleaseDC) and are refused here.
BOOL DeleteDC(HDC handle) {
  Dc* d = dc(handle);
  if (!d || !d->memory) return FALSE;
  release_objects(*d);
  return table().remove(reinterpret_cast<uintptr_t>(handle));
}

// A monochrome bitmap is made when the DC is a memory DC holding a monochrome
// bitmap (a fresh memory DC holds one), as the platform documents; otherwise
// (a window's DC, or no DC) a colour one.
HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  return core::unless_out_of_memory<HBITMAP>(nullptr, [&]() -> HBITMAP {
    bool mono = false;
    if (handle) {
      Dc* d = dc(handle);
      if (!d) return nullptr;
      mono = d->memory && d->monochrome;
    }
    return reinterpret_cast<HBITMAP>(new_bitmap(width, height, mono));
  });
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  return core::unless_out_of_memory<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
    Dc* d = dc(handle);
    uintptr_t h = reinterpret_cast<uintptr_t>(object);
    if (!d) return nullptr;
    uintptr_t previous = 0;
    switch (kind_of(h)) {
      case core::Kind::brush: {
        Brush* b = brush(h);
        if (!b) return nullptr;
        previous = d->brush;
        if (Brush* old = brush(previous)) old->selections--;
        b->selections++;
        d->brush = h;
        break;
      }
      case core::Kind::pen: {
        Pen* p = pen(h);
        if (!p) return nullptr;
        previous = d->pen;
        if (Pen* old = pen(previous)) old->selections--;
        p->selections++;
        d->pen = h;
        break;
      }
      case core::Kind::font: {
        Font* f = font(h);
        if (!f) return nullptr;
        previous = d->font;
        if (Font* old = font(previous)) old->selections--;
        f->selections++;
        d->font = h;
        break;
      }
      case core::Kind::bitmap: {
        // Bitmaps go into memory DCs only, and into one at a time.
        Bitmap* b = bitmap(h);
        if (!b || !d->memory) return nullptr;
        if (h == d->bitmap) return object;
        if (!b->stock && b->selected_in != 0) return nullptr;
        previous = d->bitmap;
        detach_bitmap(*d);
        attach_bitmap(*d, h, reinterpret_cast<uintptr_t>(handle));
        break;
      }
      default:
        return nullptr;
    }
    return reinterpret_cast<HGDIOBJ>(previous);
  });
}

// What the colour calls answer for a DC that does not exist.
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

COLORREF SetTextColor(HDC handle, COLORREF color) {
  Dc* d = dc(handle);
  if (!d) return kInvalidColor;
  COLORREF previous = colorref_of(d->text_rgb);
  d->text_rgb = rgb_of(color);
  return previous;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
  Dc* d = dc(handle);
  if (!d) return kInvalidColor;
  COLORREF previous = colorref_of(d->bk_rgb);
  d->bk_rgb = rgb_of(color);
  return previous;
}

int SetBkMode(HDC handle, int mode) {
  Dc* d = dc(handle);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = d->bk_mode;
  d->bk_mode = mode;
  return previous;
}
