// Dialog templates: both binary forms read to the same records, what a
// standard resource compiler writes reads as written, and damaged bytes are
// refused whole, never read past their end.
#include <gtest/gtest.h>

#include "platform/user/dialogs/template.h"
#include "tests/unit/dialog_fixture.h"

using namespace dialogtest;
using user::dialogs::DialogTemplate;
using user::dialogs::parse_dialog_template;

namespace {

// Choose Eyes as a resource compiler wrote it (the standard form, classes
// by name), and the About box in the extended form with a bold font and an
// icon named by number.
const char kChooseEyesHex[] =
    "c000c880000000000400120011005600580000000000430068006f006f007300650020004500790065007300000008"
    "004d0053002000530061006e007300200053006500720069006600000001000150000000000700440020000e000100"
    "42005500540054004f004e0000004f006b00000000000000015000000000310044001e000e00020042005500540054"
    "004f004e000000430061006e00630065006c00000000000100a05000000000070008004800280090014c0049005300"
    "540042004f005800000000000000000003000150000000000700340044000c00910142005500540054004f004e0000"
    "0041006c00770061007900730020006f006e00200074006f00700000000000";
// Adjacent literals join into one string, so the uneven line lengths do not matter. The digits
// must stay in pairs, though: from_hex takes two at a time, and one digit lost would shift every
// byte after it.
const char kAboutHex[] =
    "0100ffff0000000000000000c000c080030012001200cb00c10000000000410062006f007500740020004f0067006c"
    "006500740000000800bc0200004d0053002000530061006e0073002000530065007200690066000000000000000000"
    "0000030000505b00080012001400ffffffff5300540041005400490043000000ffffc8000000000000000000000001"
    "00025007002400bc0008002003000053005400410054004900430000004f0067006c00650074002000560065007200"
    "73"
    "0069006f006e00200033002e003000000000000000000000000000010001504c00ac0030000c000200000042005500"
    "540054004f004e0000004f004b0000000000";

TEST(DialogTemplate, ReadsWhatTheResourceCompilerWrote) {
  std::vector<uint8_t> bytes = from_hex(kChooseEyesHex);
  DialogTemplate t;
  // This has to stop the test on failure, as the checks below read what the parser filled in.
  ASSERT_TRUE(parse_dialog_template(bytes.data(), bytes.size(), t));
  EXPECT_FALSE(t.extended);
  EXPECT_EQ(t.style, uint32_t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(t.x, 18);
  EXPECT_EQ(t.y, 17);
  EXPECT_EQ(t.cx, 86);
  EXPECT_EQ(t.cy, 88);
  EXPECT_EQ(t.caption, "Choose Eyes");
  EXPECT_TRUE(t.has_font);
  EXPECT_EQ(t.point_size, 8);
  EXPECT_EQ(t.face, "MS Sans Serif");
  // Stops the test before items 0 to 3 are indexed in a list that may be shorter.
  ASSERT_EQ(t.items.size(), 4u);
  EXPECT_EQ(t.items[0].id, 1u);
  EXPECT_EQ(t.items[0].window_class.text, "BUTTON");
  EXPECT_EQ(t.items[0].title.text, "Ok");
  EXPECT_EQ(t.items[0].style, uint32_t(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON));
  EXPECT_EQ(t.items[2].id, 400u);
  EXPECT_EQ(t.items[2].window_class.text, "LISTBOX");
  EXPECT_EQ(t.items[2].x, 7);
  EXPECT_EQ(t.items[2].cy, 40);
  EXPECT_EQ(t.items[3].title.text, "Always on top");

  bytes = from_hex(kAboutHex);
  // The same record is filled a second time, so the parser must replace what it held: three items
  // are expected below, not the earlier four plus three.
  ASSERT_TRUE(parse_dialog_template(bytes.data(), bytes.size(), t));
  EXPECT_TRUE(t.extended);
  EXPECT_EQ(t.caption, "About Oglet");
  // Only the extended form stores a weight; 700 is FW_BOLD.
  EXPECT_EQ(t.weight, 700);
  EXPECT_EQ(t.cx, 203);
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_TRUE(t.items[0].title.ordinal) << "the icon is named by number";
  EXPECT_EQ(t.items[0].title.number, 200);
  // The extended form keeps an id in 32 bits, so -1 comes back as 0xFFFFFFFF and not as 0xFFFF.
  EXPECT_EQ(t.items[0].id, 0xFFFFFFFFu) << "-1 in 32 bits";
  EXPECT_EQ(t.items[1].title.text, "Oglet Version 3.0");
  EXPECT_EQ(t.items[2].id, 2u);
}

// One template is written in both forms and must give the same values. The numbers test the field
// widths: -5 is stored as 0xFFFB and must come back signed, and 65535 is the largest id that the
// standard form's 16 bits can hold.
TEST(DialogTemplate, BothFormsReadToTheSameRecords) {
  Template t;
  t.x = -5;
  t.y = 30000;
  t.caption = "Forms";
  // Between them the items cover a class by number with a text title, a class by name with a
  // numbered title, and an empty title.
  t.items = {{Field(0x80), "Yes", WS_CHILD | WS_TABSTOP, 1, 2, 3, 4, 7},
             {"MyClass", Field(213), WS_CHILD, -1, -2, 30, 40, 500},
             {Field(0x83), "", WS_CHILD | WS_VSCROLL, 0, 0, 0, 0, 65535}};
  for (bool extended : {false, true}) {
    t.extended = extended;
    std::vector<uint8_t> bytes = build(t);
    DialogTemplate got;
    ASSERT_TRUE(parse_dialog_template(bytes.data(), bytes.size(), got)) << extended;
    EXPECT_EQ(got.extended, extended);
    EXPECT_EQ(got.x, -5);
    EXPECT_EQ(got.y, 30000);
    EXPECT_EQ(got.caption, "Forms");
    EXPECT_EQ(got.face, "MS Sans Serif");
    ASSERT_EQ(got.items.size(), 3u);
    EXPECT_TRUE(got.items[0].window_class.ordinal);
    EXPECT_EQ(got.items[0].window_class.number, 0x80);
    EXPECT_EQ(got.items[0].title.text, "Yes");
    EXPECT_EQ(got.items[0].cy, 4);
    EXPECT_EQ(got.items[1].window_class.text, "MyClass");
    EXPECT_EQ(got.items[1].title.number, 213);
    EXPECT_EQ(got.items[1].x, -1);
    EXPECT_EQ(got.items[1].id, 500u);
    // An empty title is written as a lone zero unit, and it must read as no title at all.
    EXPECT_FALSE(got.items[2].title.present);
    EXPECT_EQ(got.items[2].id, 65535u);
  }
}

TEST(DialogTemplate, TextIsUtf16MadeUtf8AndBrokenPairsShowAsReplacements) {
  Template t;
  t.style = WS_POPUP;  // no font
  std::vector<uint8_t> bytes = build(t);
  // The caption starts at byte 22 in the standard form: put "é", a pair
  // (U+1F600) and a lone high surrogate before its terminator.
  Writer w;
  // Those 22 bytes are the style and extended style (8), the item count (2), the place and size
  // (8), and the menu and class (4). The built caption is dropped. With no font and no items, the
  // new caption's terminator is also the template's end.
  w.bytes.assign(bytes.begin(), bytes.begin() + 22);
  for (uint16_t unit : {0x00E9, 0xD83D, 0xDE00, 0xD800, 0x0041, 0x0000}) w.u16(unit);
  DialogTemplate got;
  ASSERT_TRUE(parse_dialog_template(w.bytes.data(), w.bytes.size(), got));
  // The pair becomes one four-byte character. The lone 0xD800 becomes U+FFFD (EF BF BD), and the
  // "A" after it must survive, not be swallowed as its other half. The literal is split because
  // "\xBD" followed directly by "A" would be read as one longer hex escape.
  EXPECT_EQ(got.caption,
            "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD"
            "A");
  EXPECT_FALSE(got.has_font);
}

TEST(DialogTemplate, DamagedTemplatesAreRefusedWhole) {
  Template t;
  t.items = {{Field(0x80), "Ok", WS_CHILD, 1, 2, 30, 12, 1},
             {Field(0x82), "Text", WS_CHILD, 1, 20, 30, 12, 2}};
  for (bool extended : {false, true}) {
    t.extended = extended;
    std::vector<uint8_t> whole = build(t);
    DialogTemplate got;
    // The whole template must parse first, or the refusals below would prove nothing about the
    // cuts.
    ASSERT_TRUE(parse_dialog_template(whole.data(), whole.size(), got));
    // Every cut short of the last item's end is refused.
    for (size_t n = 0; n + 1 < whole.size(); ++n) {
      // The copy holds exactly n bytes, so the parser gets no valid bytes beyond the cut. At n = 0
      // it is given an empty vector.
      std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
      EXPECT_FALSE(parse_dialog_template(cut.data(), cut.size(), got)) << extended << " " << n;
    }
  }
  DialogTemplate none;
  // The size claims 100 bytes, so the pointer itself has to be checked.
  EXPECT_FALSE(parse_dialog_template(nullptr, 100, none)) << "no bytes";

  // More items claimed than the bytes hold, or than any dialog has.
  t.extended = false;
  // The loop above left the extended form set. The item count lies at byte 8 only in the standard
  // form, after two 32-bit fields; the extended form has it at byte 16.
  std::vector<uint8_t> bytes = build(t);
  DialogTemplate got;
  // The low byte of the count goes from 2 to 3, so the third item would start where the bytes end.
  bytes[8] = 3;
  EXPECT_FALSE(parse_dialog_template(bytes.data(), bytes.size(), got));
  bytes[8] = 0xFF;
  bytes[9] = 0xFF;
  std::vector<uint8_t> padded = bytes;
  // The smallest standard item takes 24 bytes: 18 of fixed fields and 2 each for an empty class,
  // an empty title and the creation data size. The 65535 items claimed could fit in this many
  // zeros, so the refusal must come from the count and not from running out of bytes.
  padded.resize(70000 * 24, 0);
  EXPECT_FALSE(parse_dialog_template(padded.data(), padded.size(), got));

  // A caption that never ends, and a caption given as a number.
  Template bare;
  bare.style = WS_POPUP;
  bytes = build(bare);
  std::vector<uint8_t> endless(bytes.begin(), bytes.begin() + 22);
  // Eight characters and no zero unit: the text runs to the end of the bytes at 38 without a
  // terminator.
  for (int i = 0; i < 8; ++i) endless.push_back('a'), endless.push_back(0);
  EXPECT_FALSE(parse_dialog_template(endless.data(), endless.size(), got));
  std::vector<uint8_t> numbered(bytes.begin(), bytes.begin() + 22);
  // 0xFFFF followed by a number is how a class or title names an ordinal. A caption must be text,
  // so here the same form is refused.
  for (uint8_t b : {0xFF, 0xFF, 0x05, 0x00}) numbered.push_back(b);
  EXPECT_FALSE(parse_dialog_template(numbered.data(), numbered.size(), got));
}

}  // namespace
