// font_libs.h: fontconfig and FreeType, loaded at the first text.
//
// The two libraries (and the libraries they bring: expat, libpng, zlib,
// brotli) are opened with dlopen when text is first drawn or measured, so a
// run that shows no text never maps them and keeps its memory. Each entry
// point is looked up once; the rest of platform/gdi/ calls them through
// the table, named as the libraries name them.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace gdi::detail {

// One entry point a line.
// clang-format off
#define OGLET_FONTCONFIG_CALLS(X) \
  X(FcInitLoadConfigAndFonts)     \
  X(FcConfigDestroy)              \
  X(FcFini)                       \
  X(FcPatternCreate)              \
  X(FcPatternDestroy)             \
  X(FcPatternAddString)           \
  X(FcPatternAddInteger)          \
  X(FcPatternAddBool)             \
  X(FcPatternGetString)           \
  X(FcPatternGetInteger)          \
  X(FcPatternGetMatrix)           \
  X(FcConfigSubstitute)           \
  X(FcDefaultSubstitute)          \
  X(FcFontMatch)                  \
  X(FcWeightFromOpenType)         \
  X(FcWeightToOpenType)

#define OGLET_FREETYPE_CALLS(X) \
  X(FT_Init_FreeType)           \
  X(FT_New_Face)                \
  X(FT_Done_Face)               \
  X(FT_Select_Charmap)          \
  X(FT_New_Size)                \
  X(FT_Done_Size)               \
  X(FT_Activate_Size)           \
  X(FT_Set_Char_Size)           \
  X(FT_Get_Char_Index)          \
  X(FT_Load_Glyph)              \
  X(FT_Render_Glyph)            \
  X(FT_GlyphSlot_Embolden)      \
  X(FT_GlyphSlot_Oblique)       \
  X(FT_Get_Sfnt_Table)
// clang-format on

struct FontLibs {
#define OGLET_ENTRY(name) decltype(&::name) name = nullptr;
  OGLET_FONTCONFIG_CALLS(OGLET_ENTRY)
  OGLET_FREETYPE_CALLS(OGLET_ENTRY)
#undef OGLET_ENTRY
};

// The libraries, loaded at the first call; null when either is missing or
// lacks an entry point, and then the bitmap font draws.
const FontLibs* font_libs();

}  // namespace gdi::detail
