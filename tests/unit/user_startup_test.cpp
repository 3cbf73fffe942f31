// Start-up and running copies: a later copy finds the classes the first one
// registered, and records published by another process are read as the
// untrusted bytes they are.
#include "platform/user/user_internal.h"
#include "tests/unit/user_fixture.h"

// Exported from the test executable, as the program exports its window
// procedure, so a later copy can find it by name.
extern "C" LRESULT CALLBACK oglet_test_shared_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  usertest::log.push_back({h, m, w, l});
  return DefWindowProc(h, m, w, l);
}
extern "C" int oglet_test_data_symbol;
int oglet_test_data_symbol = 1;

namespace {

using namespace usertest;

// An entry point can return only an exit code, so both copies leave what they saw in these
// variables, and the test checks them after run_winmain returns.
HINSTANCE seen_previous;
bool found_class;
WNDPROC_T found_proc;
HBRUSH found_brush;
bool created;

int PASCAL first_copy(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  seen_previous = previous;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = oglet_test_shared_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  wc.lpszClassName = "Shared";
  return RegisterClass(&wc) ? 0 : 1;
}

int PASCAL second_copy(HINSTANCE, HINSTANCE previous, LPSTR, int) {
  seen_previous = previous;
  WNDCLASS wc{};
  // This copy registers nothing itself, so the class can be found only if the records published by
  // the first copy were read.
  found_class = GetClassInfo(nullptr, "Shared", &wc);
  found_proc = wc.lpfnWndProc;
  found_brush = wc.hbrBackground;
  log.clear();
  HWND w = CreateWindow("Shared", "second", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 32, 32, nullptr,
                        nullptr, nullptr, nullptr);
  // WM_CREATE is the last message of a creation and the window stays hidden, so nothing may follow
  // it in the log. The window and the log are checked first because back() needs an element.
  created = w && !log.empty() && log.back().message == WM_CREATE;
  return 0;
}

TEST(Startup, SecondCopyFindsTheClassTheFirstRegistered) {
  // Records left by an earlier run would give the first copy a previous instance, so they are
  // cleared before it starts.
  headless::clear_published_instance();
  headless::reset();
  ASSERT_EQ(headless::run_winmain(first_copy), 0);
  EXPECT_EQ(seen_previous, nullptr);
  EXPECT_NE(headless::published_instance().find("C "), std::string::npos);

  headless::reset();
  ASSERT_EQ(headless::run_winmain(second_copy, true), 0);
  EXPECT_NE(seen_previous, nullptr);
  EXPECT_TRUE(found_class);
  // The record carries the procedure's exported name, and looking that name up in the same
  // executable gives the same address.
  EXPECT_EQ(found_proc, &oglet_test_shared_proc);
  EXPECT_EQ(found_brush, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_TRUE(created);
  // second_copy returns without destroying its window, so these zeros show that the end of the run
  // takes leftover windows down, on the layer's side and on the display's.
  EXPECT_EQ(diag::live_objects(core::Kind::window), 0u);
  EXPECT_EQ(headless::live_windows(), 0u);
}

TEST(Startup, DisplayThatCannotOpenIsAOneLineError) {
  headless::Options options;
  options.open_error = "cannot open display :99";
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  EXPECT_FALSE(kernel::start_program(startup, error));
  EXPECT_EQ(error, "cannot open display :99");
}

// Gives two lower-case digits for each byte, so "A" becomes 41. The loop variable is unsigned
// because a negative char would widen to eight digits, of which the buffer keeps only the first
// two.
std::string hex(const std::string& s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// An empty tail stands for the usual one, so the name "A" gives a line that starts with C 41 3,
// then the procedure in hex, then 0 0 32512 S5 -. Cases that break a later field pass a tail of
// their own.
std::string record(const std::string& name, const std::string& proc, std::string tail = "") {
  if (tail.empty()) tail = "0 0 32512 S5 -";
  return "C " + hex(name) + " 3 " + hex(proc) + " " + tail + "\n";
}

using PublishedRecords = UserTest;

TEST_F(PublishedRecords, OnlyWellFormedRecordsNamingAProcedureOfThisProgramMakeClasses) {
  const std::string good = "oglet_test_shared_proc";
  struct Case {
    const char* what;
    std::string records;
    bool made;
  } cases[] = {
      {"a good record", "OGLET-CLASSES 1\n" + record("A", good), true},
      {"no header", record("A", good), false},
      {"another version", "OGLET-CLASSES 2\n" + record("A", good), false},
      {"a library function", "OGLET-CLASSES 1\n" + record("A", "system"), false},
      {"another library function", "OGLET-CLASSES 1\n" + record("A", "puts"), false},
      {"the entry point", "OGLET-CLASSES 1\n" + record("A", "main"), false},
      {"data, not code", "OGLET-CLASSES 1\n" + record("A", "oglet_test_data_symbol"), false},
      {"no such symbol", "OGLET-CLASSES 1\n" + record("A", "no_such_procedure"), false},
      {"a number as the procedure", "OGLET-CLASSES 1\nC 41 3 0x401000 0 0 32512 S5 -\n", false},
      {"odd hex", "OGLET-CLASSES 1\nC 4 3 " + hex(good) + " 0 0 32512 S5 -\n", false},
      {"a NUL in the name", "OGLET-CLASSES 1\n" + record(std::string("A\0B", 3), good), false},
      {"huge extra bytes", "OGLET-CLASSES 1\n" + record("A", good, "0 99999 32512 S5 -"), false},
      {"negative extra bytes", "OGLET-CLASSES 1\n" + record("A", good, "0 -4 32512 S5 -"), false},
      {"a brush beyond the stock ones", "OGLET-CLASSES 1\n" + record("A", good, "0 0 0 S77 -"),
       false},
      {"a missing field", "OGLET-CLASSES 1\n" + record("A", good, "0 0 32512 S5"), false},
      {"an extra field", "OGLET-CLASSES 1\n" + record("A", good, "0 0 32512 S5 - x"), false},
      {"an overlong name", "OGLET-CLASSES 1\n" + record(std::string(300, 'n'), good), false},
      {"a colour brush", "OGLET-CLASSES 1\n" + record("A", good, "0 4 0 R00ff00 #7"), true},
      {"a named menu", "OGLET-CLASSES 1\n" + record("A", good, "0 0 0 - N4d656e75"), true},
      {"fields apart by tabs and runs of blanks",
       "OGLET-CLASSES 1\n \tC  41\t3 " + hex(good) + "\t\t0 0 32512   S5 - \n", true},
      {"lines ending in CR LF, the last one without",
       "OGLET-CLASSES 1\n\nC 41 3 " + hex(good) + " 0 0 32512 S5 -\r\n", true},
      {"the last line without its line end",
       "OGLET-CLASSES 1\nC 41 3 " + hex(good) + " 0 0 32512 S5 -", true},
      {"two records on one line",
       "OGLET-CLASSES 1\nC 41 3 " + hex(good) + " 0 0 32512 S5 - C 42 3 " + hex(good) +
           " 0 0 32512 S5 -\n",
       false},
  };
  // Classes are cleared before each case, so that an A made by one case cannot satisfy the next.
  for (const Case& c : cases) {
    user::clear_classes();
    int made = user::register_published_classes(c.records);
    WNDCLASS wc{};
    // The count and the lookup cover for each other. Two classes from the two-records case would
    // also differ from 1, but then A would be found; a class made from the overlong name would
    // show only in the count.
    EXPECT_EQ(made == 1, c.made) << c.what;
    EXPECT_EQ(bool(GetClassInfo(nullptr, "A", &wc)), c.made) << c.what;
    if (c.made) {
      EXPECT_EQ(wc.lpfnWndProc, &oglet_test_shared_proc) << c.what;
    }
  }
  user::clear_classes();
  EXPECT_EQ(diag::live_objects(core::Kind::brush), 0u) << "the colour brush goes with its class";
}

TEST_F(PublishedRecords, OversizedOrEndlessRecordsAreBounded) {
  std::string many = "OGLET-CLASSES 1\n";
  // All 500 records are well formed and have different names, K0 to K499, so only a limit on the
  // number of classes can keep the result within 64.
  for (int i = 0; i < 500; ++i) many += record("K" + std::to_string(i), "oglet_test_shared_proc");
  EXPECT_LE(user::register_published_classes(many), 64);
  std::string junk = "OGLET-CLASSES 1\n" + std::string(1 << 20, 'x');
  EXPECT_EQ(user::register_published_classes(junk), 0);
  std::string binary(4096, '\0');
  EXPECT_EQ(user::register_published_classes(binary), 0);
}

TEST_F(PublishedRecords, RegisteredClassesRoundTrip) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = oglet_test_shared_proc;
  wc.cbWndExtra = 8;
  wc.hbrBackground = CreateSolidBrush(RGB(1, 2, 3));
  wc.lpszMenuName = MAKEINTRESOURCE(12);
  wc.lpszClassName = "Round trip";
  ASSERT_NE(RegisterClass(&wc), 0);
  std::string records = user::encode_class_records();
  EXPECT_EQ(records.find("Recorder"), std::string::npos) << "names are hex";
  // From here the text is all that is left of the classes. Four come back: "Round trip" and three
  // of the fixture's.
  user::clear_classes();
  // The fixture's own classes travel too: their procedure is exported.
  ASSERT_EQ(user::register_published_classes(records), 4) << records;
  WNDCLASS back{};
  ASSERT_TRUE(GetClassInfo(nullptr, "Round trip", &back));
  EXPECT_EQ(back.style, UINT(CS_DBLCLKS));
  EXPECT_EQ(back.cbWndExtra, 8);
  EXPECT_EQ(back.lpszMenuName, MAKEINTRESOURCE(12));
  uint32_t rgb = 0;
  ASSERT_TRUE(gdi::brush_color(back.hbrBackground, rgb));
  // RGB puts red in the lowest byte, so the COLORREF is 0x030201; brush_color puts red in the
  // highest of the three, hence 0x010203.
  EXPECT_EQ(rgb, 0x010203u);
  DeleteObject(wc.hbrBackground);
}

}  // namespace
