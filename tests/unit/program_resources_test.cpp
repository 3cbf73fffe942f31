// The program's compiled resource script: the dialog templates and the
// version read back field by field from what the layer hands out, and the
// resource file reader on damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/instance.h"
#include "platform/kernel/res.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version.h"
#include "platform/user/dialogs/template.h"
#include "platform/win.h"
#include "tests/unit/about_bitmap_fixture.h"

namespace {

// A reader over a template's bytes that fails the test, rather than reading
// past the end, when they run out.
struct Cursor {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;
  // Little-endian. When fewer than two bytes are left it clears ok, returns 0 and leaves at where
  // it was; nothing sets ok again, so one failure marks the whole reading.
  uint16_t word() {
    if (at + 2 > size) return ok = false, 0;
    uint16_t v = uint16_t(data[at] | (data[at + 1] << 8));
    at += 2;
    return v;
  }
  uint32_t dword() {
    // The low half is read in a statement of its own, since the order in which the two operands of
    // | are evaluated is not fixed.
    uint32_t lo = word();
    return lo | (uint32_t(word()) << 16);
  }
  // A string or an ordinal: "#n" for 0xFFFF n, as the names are written.
  std::string text() {
    std::string s;
    // The marker is looked at before anything is consumed, so a plain string is still read from
    // its first unit. The bytes FF FF 80 00 give "#128".
    if (at + 2 <= size && data[at] == 0xFF && data[at + 1] == 0xFF) {
      word();
      return "#" + std::to_string(word());
    }
    // Ends at the terminating zero, which is consumed too, or when the data runs out. An empty
    // string therefore takes two bytes and gives "".
    for (uint16_t c = word(); ok && c; c = word()) s.push_back(c < 0x80 ? char(c) : '?');
    return s;
  }
  // Rounds up, counting from the start of the template: 50 becomes 52 and 52 stays. It may step
  // past the end, which the next word() then notices.
  void align4() { at = (at + 3) & ~size_t(3); }
};

// The predefined control classes may be stored by name or by their ordinal.
std::string class_name(const std::string& stored) {
  // The stored form is what Cursor::text() gives for an ordinal, so 0x80 arrives as "#128". A
  // class not listed here comes back unchanged and fails the comparison with a name.
  if (stored == "#128") return "BUTTON";
  if (stored == "#130") return "STATIC";
  if (stored == "#131") return "LISTBOX";
  return stored;
}

// Used both for what is read and for what is expected. In an expected control, style leaves out
// kChildVisible, which expect_controls adds.
struct Control {
  int id;
  std::string cls;
  uint32_t style;
  std::string text;
  int x, y, cx, cy;
};
// points and face stay zero and empty when the style lacks kDsSetFont, because the template then
// has no such fields.
struct Dialog {
  uint32_t style;
  int x, y, cx, cy;
  std::string caption;
  int points;
  std::string face;
  std::vector<Control> controls;
};

constexpr uint32_t kChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
// This bit in a dialog's style says that a point size and a face name follow the caption.
constexpr uint32_t kDsSetFont = 0x40;

// Reads the fields strictly in the order they are stored, as each read moves the cursor on to the
// next. The checks are EXPECT rather than ASSERT because a gtest ASSERT can only return from a
// void function.
Dialog read_dialog(int number) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  Dialog d{};
  EXPECT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtDialog,
                                          MAKEINTRESOURCE(number), data, size));
  // A missing resource gives the zeroed dialog, so the caller's own comparisons fail as well
  // instead of reading through null.
  if (!data) return d;
  Cursor c{data, size};
  d.style = c.dword();
  EXPECT_EQ(c.dword(), 0u) << "no extended style";
  int count = c.word();
  // The comma operator runs these reads from left to right. Positions are signed, so 0xFFFF is -1;
  // sizes are taken as unsigned.
  d.x = int16_t(c.word()), d.y = int16_t(c.word()), d.cx = c.word(), d.cy = c.word();
  // The reads are needed even though nothing is kept: they move the cursor past the two fields. A
  // menu or class given by ordinal would come out as "#n" and fail here.
  EXPECT_EQ(c.text(), "") << "no menu";
  EXPECT_EQ(c.text(), "") << "the platform's dialog class";
  d.caption = c.text();
  // Reading these two without the flag would swallow the start of the first control.
  if (d.style & kDsSetFont) {
    d.points = c.word();
    d.face = c.text();
  }
  // Stopping on a failed read keeps a wrong count, which may be as large as 65535, from filling
  // the list with empty controls.
  for (int i = 0; i < count && c.ok; ++i) {
    // Each control starts at a multiple of four, while the strings and the word that end the one
    // before it may stop halfway.
    c.align4();
    Control k{};
    k.style = c.dword();
    EXPECT_EQ(c.dword(), 0u) << "control " << i << ": no extended style";
    k.x = int16_t(c.word()), k.y = int16_t(c.word()), k.cx = c.word(), k.cy = c.word();
    // Signed, so that the stored 0xFFFF compares equal to the -1 written in the expected tables.
    k.id = int16_t(c.word());
    k.cls = class_name(c.text());
    k.text = c.text();
    // The count of creation bytes that would follow. They are not skipped here, so with a nonzero
    // count the controls after this one would be misread.
    EXPECT_EQ(c.word(), 0) << "control " << i << ": no creation data";
    d.controls.push_back(k);
  }
  EXPECT_TRUE(c.ok) << "template " << number << " ends early";
  // Bytes left over after the last control are allowed.
  EXPECT_LE(c.at, size);
  return d;
}

// The size check comes first because the loop indexes d.controls by the length of expected. A
// failed ASSERT leaves this helper but not the test that called it.
void expect_controls(const Dialog& d, const std::vector<Control>& expected) {
  ASSERT_EQ(d.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "control " << i);
    const Control &k = d.controls[i], &e = expected[i];
    EXPECT_EQ(k.id, e.id);
    EXPECT_EQ(k.cls, e.cls);
    // The table's style is completed with the two bits all the controls share, and the whole value
    // must match, so a stray bit fails too.
    EXPECT_EQ(k.style, kChildVisible | e.style) << std::hex << k.style;
    EXPECT_EQ(k.text, e.text);
    EXPECT_EQ(k.x, e.x);
    EXPECT_EQ(k.y, e.y);
    EXPECT_EQ(k.cx, e.cx);
    EXPECT_EQ(k.cy, e.cy);
  }
}

constexpr uint32_t kDsModalFrame = 0x80, kWsTabstop = WS_TABSTOP;

TEST(ProgramResources, ChooseEyesTemplateIsAsDesigned) {
  Dialog d = read_dialog(102);
  EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | kDsModalFrame | kDsSetFont)
      << std::hex << d.style;
  EXPECT_EQ(d.style & WS_VISIBLE, 0u);
  EXPECT_EQ(d.x, 18);
  EXPECT_EQ(d.y, 17);
  EXPECT_EQ(d.cx, 86);
  EXPECT_EQ(d.cy, 88);
  EXPECT_EQ(d.caption, "Choose Eyes");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.face, "MS Sans Serif");
  // The low style bits belong to the control's class: the 0x1 of a button and the 0x1 of a list
  // box are different styles.
  expect_controls(d, {
                         {1, "BUTTON", 0x1 | kWsTabstop, "Ok", 7, 68, 32, 14},
                         {2, "BUTTON", 0x0 | kWsTabstop, "Cancel", 49, 68, 30, 14},
                         {400, "LISTBOX", 0x1 | WS_VSCROLL | WS_BORDER, "", 7, 8, 72, 40},
                         {401, "BUTTON", 0x3 | kWsTabstop, "Always on top", 7, 52, 68, 12},
                     });
}

TEST(ProgramResources, AboutTemplateIsAsDesigned) {
  Dialog d = read_dialog(119);
  EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | kDsModalFrame | kDsSetFont) << std::hex << d.style;
  EXPECT_EQ(d.style & (WS_SYSMENU | WS_VISIBLE), 0u);
  EXPECT_EQ(d.x, 18);
  EXPECT_EQ(d.y, 18);
  EXPECT_EQ(d.cx, 203);
  EXPECT_EQ(d.cy, 193);
  EXPECT_EQ(d.caption, "About Oglet");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.face, "MS Sans Serif");
  // The first control's text is an ordinal, not words: "#200" is how Cursor::text() writes the
  // number of an icon in the same resources.
  expect_controls(d, {
                         {-1, "STATIC", 0x3, "#200", 91, 8, 18, 20},
                         {800, "STATIC", 0x1 | WS_GROUP, "Oglet Version 3.0", 7, 36, 188, 8},
                         {2, "BUTTON", 0x1 | kWsTabstop, "OK", 76, 172, 48, 12},
                     });
}

TEST(ProgramResources, TheLayersTemplateReaderTakesBothTemplates) {
  // What DialogBox will build from: the same fields as read above.
  for (int number : {102, 119}) {
    SCOPED_TRACE(number);
    const uint8_t* data;
    size_t size;
    ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtDialog,
                                            MAKEINTRESOURCE(number), data, size));
    user::dialogs::DialogTemplate t;
    ASSERT_TRUE(user::dialogs::parse_dialog_template(data, size, t));
    // A second reading of the same bytes by this test's own reader, so the layer's parser is
    // compared with something that shares no code with it.
    Dialog d = read_dialog(number);
    EXPECT_EQ(t.style, d.style);
    EXPECT_EQ(t.caption, d.caption);
    EXPECT_EQ(t.face, d.face);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(t.items.size(), d.controls.size());
    for (size_t i = 0; i < t.items.size(); ++i) {
      // The same narrowing as in read_dialog, without which an id of 0xFFFF would not equal -1.
      EXPECT_EQ(int16_t(t.items[i].id), d.controls[i].id);
      EXPECT_EQ(t.items[i].style, d.controls[i].style);
    }
  }
}

TEST(ProgramResources, VersionResourceNamesTheProgram) {
  struct Case {
    const char* key;
    const char* value;
  };
  // Keys are matched without regard to case: ProductName and productname find the same string.
  const Case cases[] = {
      {"ProductVersion", "3.0"}, {"FileVersion", "3.0"},
      {"ProductName", "Oglet"},  {"productname", "Oglet"},
      {"InternalName", "OGLET"}, {"FileDescription", "Oglet follows the mouse cursor"},
      {"CompanyName", ""},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(kernel::program_version_string(c.key), c.value) << c.key;
  // A null key is answered with an empty string, not an error.
  EXPECT_EQ(kernel::program_version_string(nullptr), "");

  // The fixed part: 3.0.0.0 for both the file and the product.
  const uint8_t* data;
  size_t size;
  ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtVersion,
                                          MAKEINTRESOURCE(1), data, size));
  // Copied because the fixture's get32 reads from a vector.
  std::vector<uint8_t> bytes(data, data + size);
  // Zero doubles as "not found". That works because the resource opens with the root node's own
  // fields, so the block cannot start there.
  size_t fixed = 0;
  // Looks for the signature that opens the fixed block, which lies at a multiple of four. Writing
  // at + 4 on the left keeps the last read inside the data and does not wrap for a tiny resource.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    if (fixtures::get32(bytes, at) == 0xFEEF04BDu) {
      fixed = at;
      break;
    }
  ASSERT_NE(fixed, 0u) << "no fixed file information";
  // Each version is two 32-bit values of two 16-bit parts: 0x00030000 is 3 in the upper part and 0
  // in the lower, that is 3.0.
  EXPECT_EQ(fixtures::get32(bytes, fixed + 8), 0x00030000u);   // file version, high
  EXPECT_EQ(fixtures::get32(bytes, fixed + 12), 0u);           // file version, low
  EXPECT_EQ(fixtures::get32(bytes, fixed + 16), 0x00030000u);  // product version, high
  EXPECT_EQ(fixtures::get32(bytes, fixed + 20), 0u);
}

TEST(ProgramResources, BitmapAndIconsComeFromTheResourceFile) {
  // The bitmap resource is the file's packed bitmap: the .bmp less its
  // 14-byte file header.
  std::vector<uint8_t> file = fixtures::read_source_file("resources/ABOUT_.bmp");
  const uint8_t* data;
  size_t size;
  ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtBitmap, "about_",
                                          data, size));
  // Without this, begin() + 14 below could lie beyond the end of a short or missing file.
  ASSERT_GT(file.size(), 14u);
  EXPECT_EQ(std::vector<uint8_t>(data, data + size),
            std::vector<uint8_t>(file.begin() + 14, file.end()));
  // Both ends of the range are pinned: 200 to 213 load here, and 214 must give null below.
  for (int id = 200; id <= 213; ++id) {
    HICON icon = LoadIcon(kernel::program_instance(), MAKEINTRESOURCE(id));
    EXPECT_NE(icon, nullptr) << id;
    DestroyIcon(icon);
  }
  EXPECT_EQ(LoadIcon(kernel::program_instance(), MAKEINTRESOURCE(214)), nullptr);
  EXPECT_FALSE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtDialog,
                                           MAKEINTRESOURCE(103), data, size));
}

TEST(ProgramResources, BytesHandedOutOutliveAnotherRegistration) {
  // A caller may hold a template while another resource file is registered
  // (tests do, to add templates of their own).
  const uint8_t* data;
  size_t size;
  ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtDialog,
                                          MAKEINTRESOURCE(102), data, size));
  // The contents as they were before the second registration, to hold both pointers against
  // afterwards.
  const std::vector<uint8_t> before(data, data + size);
  const uint8_t* file;
  size_t file_size, generation;
  kernel::program_resource_file(file, file_size, generation);
  // Static, so the bytes registered below stay in place after the test body returns.
  static std::vector<uint8_t> copy;
  copy.assign(file, file + file_size);
  // The same contents at another address: any difference seen below comes from the registration
  // itself.
  kernel::register_program_resource_file(copy.data(), copy.size());
  const uint8_t* again;
  size_t again_size;
  ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtDialog,
                                          MAKEINTRESOURCE(102), again, again_size));
  // Reads through the pointer obtained before the registration, which is the point of the test;
  // the next line does the same for the one obtained after it.
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), before);
  EXPECT_EQ(std::vector<uint8_t>(again, again + again_size), before);
  // Puts the first file back, as the registration is shared with the tests that run later in this
  // process.
  kernel::register_program_resource_file(file, file_size);
}

// --- the resource file reader ---------------------------------------------------

void put16(std::vector<uint8_t>& b, unsigned v) {
  // Low byte first. The shift binds tighter than the &, so this is (v >> 8) & 0xFF.
  b.push_back(v & 0xFF), b.push_back(v >> 8 & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) { put16(b, v & 0xFFFF), put16(b, v >> 16); }
// Pads by the vector's own length. For a header built apart this still holds in the file, since it
// is placed 8 bytes after a multiple of four.
void pad(std::vector<uint8_t>& b) {
  while (b.size() % 4) b.push_back(0);
}

// One entry: type by number, name by number (id > 0) or by text, one
// UTF-16 unit a character.
void entry(std::vector<uint8_t>& b, uint16_t type, int id, const std::u16string& name,
           const std::vector<uint8_t>& payload) {
  // Built apart from b because its size has to be written in front of it.
  std::vector<uint8_t> h;
  put16(h, 0xFFFF), put16(h, type);
  // Zero is written as a number as well, which the empty first entry uses; a negative id selects
  // the text.
  if (id >= 0) {
    put16(h, 0xFFFF), put16(h, uint16_t(id));
  } else {
    for (char16_t c : name) put16(h, c);
    put16(h, 0);
  }
  pad(h);
  // Sixteen bytes of fixed fields. The 0x409 is the language that the reading test expects back.
  put32(h, 0), put16(h, 0x30), put16(h, 0x409), put32(h, 0), put32(h, 0);
  // The header size counts these two size fields as well. With type and name both numbers it is 8
  // + 4 + 4 + 16 = 32.
  put32(b, uint32_t(payload.size())), put32(b, uint32_t(8 + h.size()));
  b.insert(b.end(), h.begin(), h.end());
  b.insert(b.end(), payload.begin(), payload.end());
  // The padding is not part of the stored data size: a payload of 5 bytes is followed by 3 that no
  // field counts.
  pad(b);
}

// The empty entry that opens a 32-bit resource file, then one entry with a number and one with a
// name. They start at offsets 0, 32 and 72, and the whole is 120 bytes.
std::vector<uint8_t> sample() {
  std::vector<uint8_t> b;
  entry(b, 0, 0, u"", {});
  entry(b, 5, 102, u"", {1, 2, 3, 4, 5});
  entry(b, 2, -1, u"ABOUT_", {9, 9, 9});
  return b;
}

TEST(ResourceFile, EntriesAreReadByTypeWithNamesAndNumbers) {
  std::vector<uint8_t> b = sample();
  std::vector<kernel::pe::Resource> found;
  // Results come in the order of the file, not of the types asked for: type 5 is first although 2
  // is listed first. The empty entry is not reported.
  ASSERT_TRUE(kernel::res::read_resources(b.data(), b.size(), {2, 5}, found));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].type, 5);
  EXPECT_TRUE(found[0].numbered);
  EXPECT_EQ(found[0].id, 102);
  EXPECT_EQ(found[0].size, 5u);
  // The offset counts from the start of the file. Here it is 32 + 32 = 64, so this looks at byte
  // 68, the last of the payload.
  EXPECT_EQ(b[found[0].offset + 4], 5);
  EXPECT_EQ(found[0].language, 0x409);
  EXPECT_EQ(found[1].type, 2);
  EXPECT_FALSE(found[1].numbered);
  EXPECT_EQ(found[1].name, "ABOUT_");
  // found still holds two entries from the call above, so this also shows that the list is
  // replaced, not added to.
  ASSERT_TRUE(kernel::res::read_resources(b.data(), b.size(), {14}, found));
  EXPECT_TRUE(found.empty()) << "types not asked for are passed over";
}

// Names come out as UTF-8; a surrogate, paired or alone, is a '?', so a
// name is always text.
TEST(ResourceFile, NamesAreReadAsUtf8) {
  const struct {
    std::u16string stored;
    std::string read;
  } cases[] = {
      {u"EYES", "EYES"},
      {u"\u00C9T\u00C9", "\xC3\x89T\xC3\x89"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {std::u16string{u'A', 0xD83D, 0xDE00, u'B'}, "A??B"},
      {std::u16string{0xDC00}, "?"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b;
    entry(b, 0, 0, u"", {});
    entry(b, 2, -1, c.stored, {1});
    std::vector<kernel::pe::Resource> found;
    ASSERT_TRUE(kernel::res::read_resources(b.data(), b.size(), {2}, found)) << c.read;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, c.read);
  }
}

TEST(ResourceFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = sample();
  std::vector<kernel::pe::Resource> found;
  // Cut anywhere: refused, or (at an entry's end) only whole entries found.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(n));
    if (kernel::res::read_resources(cut.data(), cut.size(), {2, 5}, found)) {
      for (const auto& r : found) EXPECT_LE(r.offset + r.size, n) << n;
    }
  }
  // value overwrites the four bytes at offset at, low byte first.
  struct Patch {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // An entry begins with its data size, and its header size follows four bytes later; hence second
  // and second + 4 in the patches.
  const size_t second = 32;  // the entry after the empty one
  const Patch patches[] = {
      {"not the 32-bit form", 4, 0x20 | (1u << 16)},
      {"data larger than the file", second, 0x7FFFFFF0u},
      {"data size wraps", second, 0xFFFFFFFFu},
      {"header shorter than its fields", second + 4, 16},
      {"header larger than the file", second + 4, 0x10000},
      {"header size not a multiple of four", second + 4, 33},
  };
  for (const Patch& p : patches) {
    std::vector<uint8_t> bad = good;
    for (int k = 0; k < 4; ++k) bad[p.at + k] = uint8_t(p.value >> (8 * k));
    EXPECT_FALSE(kernel::res::read_resources(bad.data(), bad.size(), {2, 5}, found)) << p.what;
    // A refusal leaves no partial list, even when entries before the damaged one were sound.
    EXPECT_TRUE(found.empty()) << p.what;
  }
  // A name without its end, and one past the bound on names.
  std::vector<uint8_t> b;
  entry(b, 0, 0, u"", {});
  entry(b, 2, -1, std::u16string(300, u'N'), {1});
  EXPECT_FALSE(kernel::res::read_resources(b.data(), b.size(), {2}, found)) << "name too long";
  b.clear();
  entry(b, 0, 0, u"", {});
  // The sizes agree with each other: 8 + 4 for the type + 20 for ten letters is 32, the stated
  // header size and the end of the file. No zero ends the name before that.
  put32(b, 0), put32(b, 32), put16(b, 0xFFFF), put16(b, 2);
  for (int i = 0; i < 10; ++i) put16(b, 'N');  // runs into the fixed fields and the end
  EXPECT_FALSE(kernel::res::read_resources(b.data(), b.size(), {2}, found)) << "unended name";
  // More entries than a module may have.
  b.clear();
  // The <= makes one entry more than the limit. They are of type 0, which is not asked for, so
  // entries passed over count towards the limit too.
  for (size_t i = 0; i <= kernel::pe::kMaxTreeEntries; ++i) entry(b, 0, 0, u"", {});
  EXPECT_FALSE(kernel::res::read_resources(b.data(), b.size(), {2}, found)) << "too many entries";
}

// A node of a version resource: its key, a text value when given, and the
// nodes below it, each at a multiple of four bytes.
std::vector<uint8_t> version_node(const std::u16string& key, const std::u16string* text,
                                  const std::vector<std::vector<uint8_t>>& below = {}) {
  // Room for the node's three leading words: length, value length and type. They are filled in
  // last, when the length is known.
  std::vector<uint8_t> b(6, 0);
  auto unit = [&](char16_t c) { b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)); };
  auto align = [&] {
    while (b.size() % 4) b.push_back(0);
  };
  for (char16_t c : key) unit(c);
  unit(0);
  align();
  if (text) {
    for (char16_t c : *text) unit(c);
    unit(0);
  }
  for (const auto& node : below) {
    // Padding goes before a child and not after the last one, so a node's length never includes
    // padding that follows it.
    align();
    b.insert(b.end(), node.begin(), node.end());
  }
  // The value's length is in UTF-16 units with the ending zero, not in bytes: "Oglet" gives 6. A
  // node without text has 0.
  const size_t units = text ? text->size() + 1 : 0;
  b[0] = uint8_t(b.size()), b[1] = uint8_t(b.size() >> 8);
  b[2] = uint8_t(units), b[3] = uint8_t(units >> 8);
  b[4] = 1;  // text
  return b;
}

// Version strings come out as UTF-8: a surrogate pair as the character it
// stands for, an unpaired surrogate as '?'.
TEST(ResourceFile, VersionStringsAreReadAsUtf8) {
  // Unlike resource names, a surrogate pair is joined here. Its expected string is in two pieces
  // because \x80 followed directly by B would be read as one longer hex escape.
  const struct {
    std::u16string stored;
    std::string read;
  } cases[] = {
      {u"Oglet", "Oglet"},
      {u"Caf\u00E9", "Caf\xC3\xA9"},
      {u"\u20AC 1", "\xE2\x82\xAC 1"},
      {std::u16string{u'A', 0xD83D, 0xDE00, u'B'},
       "A\xF0\x9F\x98\x80"
       "B"},
      {std::u16string{0xDC00, u'x'}, "?x"},
      {std::u16string{u'x', 0xD800}, "x?"},
  };
  for (const auto& c : cases) {
    // Four levels, as in a real version resource: root, string information, one table, one string.
    // The call below names no table, and gives the key in lower case.
    const std::vector<uint8_t> b = version_node(
        u"VS_VERSION_INFO", nullptr,
        {version_node(
            u"StringFileInfo", nullptr,
            {version_node(u"040904E4", nullptr, {version_node(u"ProductName", &c.stored)})})});
    std::string value;
    ASSERT_TRUE(kernel::read_version_string(b.data(), b.size(), "productname", value)) << c.read;
    EXPECT_EQ(value, c.read);
  }
}

TEST(ResourceFile, VersionStringsOfDamagedResourcesAreRefused) {
  const uint8_t* data;
  size_t size;
  ASSERT_TRUE(kernel::find_resource_bytes(kernel::program_instance(), kernel::kRtVersion,
                                          MAKEINTRESOURCE(1), data, size));
  const std::vector<uint8_t> good(data, data + size);
  std::string value;
  // The undamaged copy must be readable first, or the refusals below would prove nothing.
  ASSERT_TRUE(kernel::read_version_string(good.data(), good.size(), "ProductName", value));
  // Cut anywhere, the root no longer fits: nothing is read.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(kernel::read_version_string(good.data(), n, "ProductName", value)) << n;
  std::vector<uint8_t> bad = good;
  bad[0] = 0xFF, bad[1] = 0xFF;  // longer than the resource
  EXPECT_FALSE(kernel::read_version_string(bad.data(), bad.size(), "ProductName", value));
  bad = good;
  // A node's three leading words alone take 6 bytes, so a length of 2 cannot be right.
  bad[0] = 2, bad[1] = 0;  // shorter than a node's fields
  EXPECT_FALSE(kernel::read_version_string(bad.data(), bad.size(), "ProductName", value));
}

}  // namespace
