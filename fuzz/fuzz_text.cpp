// Fuzzer for text layout and drawing: any bytes, any DrawText format, any
// rectangle and font size draw without a fault, and measuring agrees with
// drawing.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace {

constexpr int kWidth = 96, kHeight = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const UINT format = UINT(data[0]) | (UINT(data[1]) << 8);
  const int x = int8_t(data[2]), y = int8_t(data[3]);
  const int width = data[4], height = data[5];
  const int font_height = int8_t(data[6]);
  const int weight = (data[7] & 0x0F) * 100;
  const char* text = reinterpret_cast<const char*>(data + 8);
  const int count = int(size - 8);

  static gdi::Surface surface;
  surface.resize(kWidth, kHeight);
  HDC dc = gdi::create_surface_dc(&surface, 0, 0, RECT{0, 0, kWidth, kHeight});
  HFONT font = CreateFont(font_height, 0, 0, 0, weight, data[7] >> 7, (data[7] >> 6) & 1,
                          (data[7] >> 5) & 1, 0, 0, 0, 0, 0, "MS Sans Serif");
  HGDIOBJ kept = SelectObject(dc, font);
  SetBkMode(dc, (data[7] & 0x10) ? OPAQUE : TRANSPARENT);

  RECT r{x, y, x + width, y + height};
  DrawText(dc, text, count, &r, format);
  TextOut(dc, x, y, text, count);
  SIZE extent{};
  if (!GetTextExtentPoint(dc, text, count, &extent) || extent.cx < 0 || extent.cy <= 0)
    __builtin_trap();

  // Without the tab-size byte, the measure and the drawing agree on the
  // height, and the measured rectangle starts where it was asked to.
  if (!(format & DT_TABSTOP)) {
    const UINT plain = format & ~UINT(DT_CALCRECT | DT_VCENTER | DT_BOTTOM);
    RECT measured{x, y, x + width, y};
    const int measured_height = DrawText(dc, text, count, &measured, plain | DT_CALCRECT);
    if (measured.left != x || measured.top != y || measured.right < x ||
        measured.bottom != y + measured_height)
      __builtin_trap();
    RECT box{x, y, x + width, y + height};
    if (DrawText(dc, text, count, &box, plain) != measured_height) __builtin_trap();
  }

  SelectObject(dc, kept);
  DeleteObject(font);
  gdi::release_surface_dc(dc);
  return 0;
}
