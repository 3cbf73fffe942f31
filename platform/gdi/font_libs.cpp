// font_libs.cpp: opens fontconfig and FreeType by their stable sonames and
// looks up the entry points the text code calls.
#include "platform/gdi/font_libs.h"

#include <dlfcn.h>

namespace gdi::detail {
namespace {

template <class F>
bool resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

const FontLibs* load() {
  // Kept open for the run: faces and configurations made by them live on.
  void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
  void* ft = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!fc || !ft) {
    if (fc) dlclose(fc);
    if (ft) dlclose(ft);
    return nullptr;
  }
  static FontLibs libs;
  bool ok = true;
#define OGLET_RESOLVE_FC(name) ok = resolve(fc, #name, libs.name) && ok;
#define OGLET_RESOLVE_FT(name) ok = resolve(ft, #name, libs.name) && ok;
  OGLET_FONTCONFIG_CALLS(OGLET_RESOLVE_FC)
  OGLET_FREETYPE_CALLS(OGLET_RESOLVE_FT)
#undef OGLET_RESOLVE_FC
#undef OGLET_RESOLVE_FT
  return ok ? &libs : nullptr;
}

}  // namespace

const FontLibs* font_libs() {
  static const FontLibs* libs = load();
  return libs;
}

}  // namespace gdi::detail
