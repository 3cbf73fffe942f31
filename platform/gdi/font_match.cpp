// font_match.cpp: finds the installed font for a LOGFONT through fontconfig.
//
// fontconfig is started by the first match, never before, so a run that
// shows no text reads no font configuration. Its configuration (the rules
// and the list of every font on the machine, about a megabyte) is read for
// a match and handed back after it; a program asks for a handful of fonts,
// and each answer is kept, so it is read a few times a run at most. The
// classic interface names stand for the desktop's sans-serif face; other
// names go to fontconfig as they are, which knows the desktop's own aliases
// for them.
#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/font_libs.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace gdi {
namespace {

bool started = false;
const detail::FontLibs* L = nullptr;  // set when started

// The configuration for one match, or null when fontconfig cannot be had.
FcConfig* load_config() {
  if (!started) {
    started = true;
    L = detail::font_libs();
  }
  // A configuration of our own, so nothing else in the process can change
  // or free it under us.
  return L ? L->FcInitLoadConfigAndFonts() : nullptr;
}

// Hands the configuration back, and the memory its reading took with it.
void release_config(FcConfig* config) {
  L->FcConfigDestroy(config);
  L->FcFini();
  malloc_trim(0);
}

// What decides a match: the face name as given, the weight, the slant and
// the pitch and family. The size does not: a face serves every size.
struct Asked {
  std::string name;
  int weight;
  bool italic;
  BYTE pitch_family;
  bool operator==(const Asked&) const = default;
};

struct Answer {
  Asked asked;
  bool found;
  detail::FaceChoice choice;
};

// Answers given so far; a program that asks for ever new faces has the
// oldest forgotten.
std::vector<Answer>& answers() {
  static std::vector<Answer> v;
  return v;
}
constexpr size_t kMaxAnswers = 32;

bool same_name(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
    char y = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

bool is_sans_alias(const std::string& name) {
  for (const char* alias :
       {"", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "System", "Helv", "Helvetica"})
    if (same_name(name.c_str(), alias)) return true;
  return false;
}

bool is_mono_alias(const std::string& name) {
  for (const char* alias : {"Fixedsys", "Terminal", "Courier"})
    if (same_name(name.c_str(), alias)) return true;
  return false;
}

int fc_weight(int weight) {
  if (weight <= 0) weight = FW_NORMAL;
  if (weight > 1000) weight = 1000;
  return L->FcWeightFromOpenType(weight);
}

}  // namespace

bool font_engine_started() { return started; }

namespace detail {

namespace {

bool ask_fontconfig(FcConfig* cfg, const Asked& asked, FaceChoice& choice) {
  const std::string& name = asked.name;
  const int pitch = asked.pitch_family & 0x03;
  const int family = asked.pitch_family & 0xF0;

  FcPattern* pattern = L->FcPatternCreate();
  if (!pattern) return false;
  auto add_family = [&](const char* f) {
    L->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f));
  };
  if (is_sans_alias(name)) {
    add_family(pitch == FIXED_PITCH || family == FF_MODERN ? "monospace" : "sans-serif");
  } else {
    add_family(name.c_str());
    // When the named face is missing, the family or pitch asked for decides
    // what comes instead.
    if (pitch == FIXED_PITCH || family == FF_MODERN || is_mono_alias(name))
      add_family("monospace");
    else if (family == FF_ROMAN)
      add_family("serif");
    else
      add_family("sans-serif");
  }
  L->FcPatternAddInteger(pattern, FC_WEIGHT, fc_weight(asked.weight));
  L->FcPatternAddInteger(pattern, FC_SLANT, asked.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  L->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  L->FcConfigSubstitute(cfg, pattern, FcMatchPattern);
  L->FcDefaultSubstitute(pattern);

  FcResult result = FcResultNoMatch;
  FcPattern* match = L->FcFontMatch(cfg, pattern, &result);
  L->FcPatternDestroy(pattern);
  if (!match) return false;

  bool found = false;
  FcChar8* file = nullptr;
  if (L->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file) {
    found = true;
    choice.file = reinterpret_cast<const char*>(file);
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
    L->FcPatternGetInteger(match, FC_INDEX, 0, &index);
    L->FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    L->FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    L->FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
    choice.index = index;
    choice.weight = L->FcWeightToOpenType(weight);
    choice.italic = slant != FC_SLANT_ROMAN;
    // A machine with no sloped face may be configured to answer a slant with
    // the upright one: the match is then called oblique and carries the
    // shear for the renderer to apply. The file is upright all the same, so
    // it is slanted here like any face that lacks the slant.
    FcMatrix* shear = nullptr;
    if (L->FcPatternGetMatrix(match, FC_MATRIX, 0, &shear) == FcResultMatch && shear &&
        shear->xy != 0)
      choice.italic = false;
    choice.fixed_pitch = spacing >= FC_MONO;
  }
  L->FcPatternDestroy(match);
  return found;
}

}  // namespace

bool match_face(const LOGFONT& d, FaceChoice& choice) {
  const Asked asked{std::string(d.lfFaceName, strnlen(d.lfFaceName, LF_FACESIZE)),
                    d.lfWeight <= 0 ? int(FW_NORMAL) : d.lfWeight, d.lfItalic != 0,
                    d.lfPitchAndFamily};
  for (const Answer& a : answers())
    if (a.asked == asked) {
      choice = a.choice;
      return a.found;
    }
  FcConfig* cfg = load_config();
  if (!cfg) return false;
  FaceChoice found_choice;
  const bool found = ask_fontconfig(cfg, asked, found_choice);
  release_config(cfg);
  if (answers().size() >= kMaxAnswers) answers().erase(answers().begin());
  answers().push_back({asked, found, found_choice});
  choice = found_choice;
  return found;
}

}  // namespace detail
}  // namespace gdi
