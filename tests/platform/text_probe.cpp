// text_probe.cpp: whether the help viewer's text calls (help/text_calls.h)
// take its UTF-8 text as the characters it holds, printed one line a
// question, for comparing our layer with the real interface. It is built
// twice, against the layer (Linux) and with mingw-w64 (run under Wine);
// tests/windows/wine_session.py compares the two outputs.
//
//   text_probe
//
// Each character is measured and drawn through the viewer's calls and, as
// the one character it is, through the platform's own call for it: on the
// layer the char call, which takes UTF-8, on the real interface the UTF-16
// call. Read in the ANSI code page, the character's two or three bytes would
// be two or three characters, wider than one. The widths go to stderr.
#include <cstdio>
#include <cwchar>
#include <string>

#include "help/text_calls.h"
#ifndef _WIN32
#include "platform/oglet_ext.h"
#endif

namespace {

struct Sample {
  const char* name;
  const char* utf8;
#ifdef _WIN32
  const wchar_t* wide;
#endif
};

#ifdef _WIN32
#define SAMPLE(name, utf8, wide) \
  { name, utf8, wide }
#else
#define SAMPLE(name, utf8, wide) \
  { name, utf8 }
#endif

const Sample kSamples[] = {
    SAMPLE("x", "x", L"x"),
    SAMPLE("times", "\u00d7", L"\u00d7"),
    SAMPLE("ellipsis", "\u2026", L"\u2026"),
    SAMPLE("quotes", "\u201cx\u201d", L"\u201cx\u201d"),
    SAMPLE("accents", "\u00e9t\u00e9", L"\u00e9t\u00e9"),
    // A byte that is not UTF-8 is taken as Windows-1252, a dash here.
    SAMPLE("stray byte", "a\x97", L"a\u2014"),
};

// The width of the sample as the platform's own call for its characters
// measures it.
int reference_width(HDC dc, const Sample& s) {
  SIZE size{};
#ifdef _WIN32
  GetTextExtentPoint32W(dc, s.wide, int(std::wcslen(s.wide)), &size);
#else
  GetTextExtentPoint(dc, s.utf8, int(std::string(s.utf8).size()), &size);
#endif
  return int(size.cx);
}

// The pixels a text drawn with the DC's font leaves in a small bitmap, as
// one string to compare.
std::string picture(HDC screen, HFONT font, bool reference, const Sample& s) {
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 32);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HGDIOBJ old_font = SelectObject(dc, font);
  RECT all{0, 0, 64, 32};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  if (!reference) help::text_out(dc, 2, 2, s.utf8);
#ifdef _WIN32
  else
    TextOutW(dc, 2, 2, s.wide, int(std::wcslen(s.wide)));
#else
  else
    TextOut(dc, 2, 2, s.utf8, int(std::string(s.utf8).size()));
#endif
  std::string pixels;
  int inked = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ink = GetPixel(dc, x, y) != RGB(255, 255, 255);
      inked += ink;
      pixels += ink ? '#' : '.';
    }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return inked > 0 ? pixels : std::string();
}

const char* yes(bool b) { return b ? "yes" : "no"; }

}  // namespace

int main() {
#ifndef _WIN32
  // The layer's display and its classes; the real interface has them from
  // the start.
  char error[256] = "";
  if (!OgletStartProgram(error, int(sizeof error))) {
    std::fprintf(stderr, "text_probe: %s\n", error);
    return 1;
  }
#endif
  HDC screen = GetDC(nullptr);
  HFONT font =
      CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  HGDIOBJ old = SelectObject(screen, font);
  for (const Sample& s : kSamples) {
    SIZE size{};
    help::text_extent(screen, s.utf8, &size);
    RECT box{0, 0, 0, 0};
    help::draw_text(screen, s.utf8, &box, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    const int reference = reference_width(screen, s);
    std::fprintf(stderr, "%s: extent %d, DrawText %d, the characters %d\n", s.name, int(size.cx),
                 int(box.right - box.left), reference);
    std::printf("%s measured as its characters: %s\n", s.name,
                yes(size.cx > 0 && size.cx == reference));
    std::printf("%s laid out as its characters: %s\n", s.name,
                yes(box.right - box.left == reference));
    const std::string ours = picture(screen, font, false, s);
    std::printf("%s drawn as its characters: %s\n", s.name,
                yes(!ours.empty() && ours == picture(screen, font, true, s)));
  }
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);

  // An edit control's text through the viewer's calls and through the
  // platform's own: what the one sets, the other reads.
  const std::string typed = "\u201c\u00e9t\u00e9 \u00d7 2\u201d\u2026";
#ifdef _WIN32
  const std::wstring wide_typed = L"\u201c\u00e9t\u00e9 \u00d7 2\u201d\u2026";
#endif
  HWND edit = help::create_text_window("Edit", typed, WS_POPUP | ES_AUTOHSCROLL, 0, 0, 200, 24,
                                       nullptr, nullptr);
  std::printf("edit control made: %s\n", yes(edit != nullptr));
  if (edit) {
#ifdef _WIN32
    wchar_t held[64] = L"";
    GetWindowTextW(edit, held, 64);
    const bool holds = held == wide_typed;
#else
    char held[64] = "";
    GetWindowText(edit, held, 64);
    const bool holds = held == typed;
#endif
    std::printf("edit control holds the characters set: %s\n", yes(holds));
#ifdef _WIN32
    SetWindowTextW(edit, wide_typed.c_str());
#else
    SetWindowText(edit, typed.c_str());
#endif
    const std::string back = help::window_text(edit);
    std::fprintf(stderr, "edit text read back: %zu bytes\n", back.size());
    std::printf("edit control's characters read back: %s\n", yes(back == typed));
    DestroyWindow(edit);
  }
  DeleteObject(font);
#ifndef _WIN32
  OgletEndProgram();
#endif
  return 0;
}
