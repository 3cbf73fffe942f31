// Text's hot paths with the font already open: a menu entry drawn as the
// menu draws it, and the measure that lays a menu or a dialog out.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

struct MenuSurface {
  gdi::Surface surface;
  HDC dc;
  HFONT font;
  HGDIOBJ kept;
  MenuSurface() {
    surface.resize(160, 20);
    dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 160, 20});
    font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    kept = SelectObject(dc, font);
    SIZE size;
    GetTextExtentPoint(dc, "Choose eyes...\tAlt+F4", -1, &size);  // opens the font
  }
  ~MenuSurface() {
    SelectObject(dc, kept);
    DeleteObject(font);
    gdi::release_surface_dc(dc);
  }
};

// One highlighted entry: the background, then the text in the highlight
// colour, left and right of its tab.
void BM_DrawTextMenuEntry(benchmark::State& state) {
  MenuSurface m;
  HBRUSH highlight = CreateSolidBrush(RGB(0, 0, 128));
  SetBkMode(m.dc, TRANSPARENT);
  SetTextColor(m.dc, RGB(255, 255, 255));
  for (auto _ : state) {
    RECT r{0, 0, 160, 20};
    FillRect(m.dc, &r, highlight);
    RECT left{18, 0, 150, 20};
    DrawText(m.dc, "Choose &eyes...", -1, &left, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    DrawText(m.dc, "Alt+F4", -1, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    benchmark::DoNotOptimize(m.surface.pixels.data());
  }
  DeleteObject(highlight);
}
BENCHMARK(BM_DrawTextMenuEntry);

void BM_GetTextExtent(benchmark::State& state) {
  MenuSurface m;
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtent(m.dc, "Choose eyes...", 14));
}
BENCHMARK(BM_GetTextExtent);

// A dialog's static text measured and drawn with word breaks.
void BM_DrawTextWrapped(benchmark::State& state) {
  gdi::Surface surface;
  surface.resize(200, 80);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 200, 80});
  HGDIOBJ kept = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const char* text = "Oglet follows the mouse cursor with its eyes, blinks and dozes off.";
  for (auto _ : state) {
    RECT r{0, 0, 200, 80};
    DrawText(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    DrawText(dc, text, -1, &r, DT_WORDBREAK | DT_CENTER);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  SelectObject(dc, kept);
  gdi::release_surface_dc(dc);
}
BENCHMARK(BM_DrawTextWrapped);

}  // namespace
