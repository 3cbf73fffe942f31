// x11_helpers_test.cpp: the X11 back end's pure helpers: title text, keys,
// the shape's rectangles and the list of the server's counters.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/x11/keys.h"
#include "platform/display/x11/shape_rects.h"
#include "platform/display/x11/sync_counters.h"
#include "platform/display/x11/text.h"

namespace {

TEST(X11Text, TitlesBecomeValidUtf8AndLatin1WhereTheyCan) {
  struct Case {
    std::string in, utf8;
    std::optional<std::string> latin1;
  };
  const Case cases[] = {
      {"Oglet: (Blue)", "Oglet: (Blue)", "Oglet: (Blue)"},
      {"Zo\xC3\xAB", "Zo\xC3\xAB", "Zo\xEB"},
      // A stray byte is read as Windows-1252: 0x80 is the euro sign, 0xE9 e-acute.
      {"a\x80z",
       "a\xE2\x82\xAC"
       "z",
       std::nullopt},
      {"caf\xE9", "caf\xC3\xA9", "caf\xE9"},
      // Overlong forms, surrogates and cut-off sequences are not UTF-8.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", "\xC0\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", std::nullopt},
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A", std::nullopt},
      {"\xE2\x82\xAC", "\xE2\x82\xAC", std::nullopt},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::string utf8 = x11::valid_utf8(c.in);
    EXPECT_EQ(utf8, c.utf8) << c.in;
    EXPECT_EQ(x11::latin1_of(utf8), c.latin1) << c.in;
  }
}

TEST(X11Keys, KeysymsGiveVirtualKeysAndText) {
  struct Case {
    unsigned long keysym;
    unsigned vk;
  };
  const Case cases[] = {
      {XK_a, 'A'},         {XK_Z, 'Z'},       {XK_5, '5'},     {XK_Return, 0x0D},
      {XK_KP_Enter, 0x0D}, {XK_Escape, 0x1B}, {XK_F1, 0x70},   {XK_F4, 0x73},
      {XK_Left, 0x25},     {XK_Down, 0x28},   {XK_Tab, 0x09},  {XK_ISO_Left_Tab, 0x09},
      {XK_Alt_L, 0x12},    {XK_Delete, 0x2E}, {XK_KP_3, 0x63}, {XK_dead_acute, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(x11::virtual_key_for(c.keysym), c.vk) << c.keysym;

  EXPECT_EQ(x11::typed_text(XK_eacute, "\xE9", 1), "\xC3\xA9");
  EXPECT_EQ(x11::typed_text(0x010020AC, "", 0), "\xE2\x82\xAC");  // a Unicode keysym
  EXPECT_EQ(x11::typed_text(XK_Shift_L, "", 0), "");
}

TEST(X11Shape, OpaquePixelsBecomeBandedRectangles) {
  // A 6 by 5 picture: '#' opaque.
  const char* rows[] = {
      "##..##", "##..##", "......", ".####.", ".####.",
  };
  std::vector<uint32_t> pixels;
  for (const char* row : rows) {
    for (int x = 0; x < 6; ++x) pixels.push_back(row[x] == '#' ? 0xFF000000u : 0x00FFFFFFu);
  }
  auto rects = x11::opaque_rectangles(pixels.data(), 6, 5, 6);
  ASSERT_EQ(rects.size(), 3u);
  auto same = [](const display::Rect& a, const display::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  EXPECT_TRUE(same(rects[0], {0, 0, 2, 2}));
  EXPECT_TRUE(same(rects[1], {4, 0, 2, 2}));
  EXPECT_TRUE(same(rects[2], {1, 3, 4, 2}));

  std::vector<uint32_t> clear(16, 0);
  EXPECT_TRUE(x11::opaque_rectangles(clear.data(), 4, 4, 4).empty());
}

// A list of system counters as a server sends it: the head (its length in
// words after the head, the count), then each counter padded to 4 bytes.
std::vector<uint8_t> counter_list(const std::vector<std::pair<uint32_t, std::string>>& counters,
                                  uint32_t count) {
  std::vector<uint8_t> r(32, 0);
  r[0] = 1;
  for (const auto& [id, name] : counters) {
    const size_t at = r.size();
    r.resize(at + ((14 + name.size() + 3) & ~size_t(3)), 0);
    std::memcpy(&r[at], &id, 4);
    const uint16_t length = uint16_t(name.size());
    std::memcpy(&r[at + 12], &length, 2);
    std::memcpy(&r[at + 14], name.data(), name.size());
  }
  const uint32_t words = uint32_t((r.size() - 32) / 4);
  std::memcpy(&r[4], &words, 4);
  std::memcpy(&r[8], &count, 4);
  return r;
}

TEST(X11SyncCounters, TheServersClockIsFoundOnlyWithinTheReply) {
  const std::vector<std::pair<uint32_t, std::string>> list = {
      {0x516, "DEVICEIDLETIME 7"}, {0x3e, "IDLETIME"}, {0x3d, "SERVERTIME"}};
  std::vector<uint8_t> whole = counter_list(list, 3);
  std::vector<uint8_t> name_too_long = whole;
  name_too_long[whole.size() - 24 + 12] = 0xFF;  // the last name said to run past the end
  std::vector<uint8_t> short_length = whole;
  short_length[4] -= 6;  // the reply says it ends before the last counter
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
    uint32_t id;
  };
  const Case cases[] = {
      {"the last counter, ending where the reply does", whole, 0x3d},
      {"a count beyond the counters sent", counter_list(list, 9), 0x3d},
      {"a list without it", counter_list({{0x3e, "IDLETIME"}}, 1), 0},
      {"a count of none", counter_list(list, 0), 0},
      {"cut in the middle of the last counter", {whole.begin(), whole.end() - 8}, 0},
      {"a name longer than the rest of the reply", name_too_long, 0},
      {"a reply whose own length leaves it out", short_length, 0},
      {"shorter than the head", {whole.begin(), whole.begin() + 20}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy of just that size, so reading past it shows under the sanitizers.
    std::vector<uint8_t> exact(c.reply);
    EXPECT_EQ(x11::find_system_counter(exact.data(), exact.size(), "SERVERTIME"), c.id);
  }
}

}  // namespace
