// GDI's hot paths: an icon drawn through its mask, and blits of the size the
// menu's picture entry uses.
#include <benchmark/benchmark.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/win.h"

namespace {

HICON face_like_icon() {
  gdi::IconImage image;
  image.width = 32;
  image.height = 32;
  image.and_mask.resize(32 * 32);
  image.xor_rgb.resize(32 * 32);
  // Opaque in an oval, transparent around it, as a face is.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      bool inside = dx * dx + dy * dy < 15 * 15;
      image.and_mask[y * 32 + x] = inside ? 0 : 1;
      image.xor_rgb[y * 32 + x] = inside ? uint32_t(0x00C0C0C0 ^ (x * 0x10101)) : 0;
    }
  return gdi::create_icon(image);
}

void BM_DrawIcon32(benchmark::State& state) {
  gdi::Surface surface;
  surface.resize(32, 32);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 32, 32});
  HICON icon = face_like_icon();
  const bool erase = state.range(0);
  for (auto _ : state) {
    if (erase) gdi::clear_transparent(dc, nullptr);
    DrawIcon(dc, 0, 0, icon);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  DestroyIcon(icon);
  gdi::release_surface_dc(dc);
}
// Arg 1: with the transparent erase a paint does first.
BENCHMARK(BM_DrawIcon32)->Arg(0)->Arg(1);

void BM_BitBlt(benchmark::State& state, DWORD rop) {
  gdi::Surface surface;
  surface.resize(160, 32);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 160, 32});
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 96, 32);
  HGDIOBJ kept = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, 48, 32, WHITENESS);
  for (auto _ : state) {
    BitBlt(dc, 16, 0, 96, 32, memory, 0, 0, rop);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 96 * 32);
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(bitmap);
  gdi::release_surface_dc(dc);
}
BENCHMARK_CAPTURE(BM_BitBlt, SRCCOPY_96x32, SRCCOPY);
BENCHMARK_CAPTURE(BM_BitBlt, SRCAND_96x32, SRCAND);
BENCHMARK_CAPTURE(BM_BitBlt, SRCINVERT_96x32, SRCINVERT);

void BM_PatBltPatcopy(benchmark::State& state) {
  gdi::Surface surface;
  surface.resize(160, 32);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 160, 32});
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
  HGDIOBJ kept = SelectObject(dc, brush);
  for (auto _ : state) {
    PatBlt(dc, 0, 0, 160, 32, PATCOPY);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  SelectObject(dc, kept);
  DeleteObject(brush);
  gdi::release_surface_dc(dc);
}
BENCHMARK(BM_PatBltPatcopy);

}  // namespace

// The program's 16-colour About picture: loaded and decoded from the
// resource file, then copied onto a 32-bit surface with its palette
// (Arg 1: inverted in its memory DC first, as for the highlighted entry).
void BM_LoadBitmapAbout(benchmark::State& state) {
  HINSTANCE program = kernel::program_instance();
  for (auto _ : state) {
    HBITMAP bitmap = LoadBitmap(program, "ABOUT_");
    benchmark::DoNotOptimize(bitmap);
    DeleteObject(bitmap);
  }
}
BENCHMARK(BM_LoadBitmapAbout);

void BM_BitBltFromSixteenColours(benchmark::State& state) {
  gdi::Surface surface;
  surface.resize(160, 32);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, 160, 32});
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = LoadBitmap(kernel::program_instance(), "ABOUT_");
  HGDIOBJ kept = SelectObject(memory, bitmap);
  const bool selected = state.range(0);
  for (auto _ : state) {
    if (selected) BitBlt(memory, 0, 0, 96, 32, nullptr, 0, 0, DSTINVERT);
    BitBlt(dc, 16, 0, 144, 32, memory, 0, 0, selected ? SRCINVERT : SRCAND);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 96 * 32);
  SelectObject(memory, kept);
  DeleteDC(memory);
  DeleteObject(bitmap);
  gdi::release_surface_dc(dc);
}
BENCHMARK(BM_BitBltFromSixteenColours)->Arg(0)->Arg(1);
