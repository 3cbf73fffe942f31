// package_test.cpp: the Debian package, unpacked into a temporary root, run
// the way a user runs it: through bin/oglet, with HOME in a temporary
// directory, on a private Xvfb. An installed copy (its program directory
// closed to writing) keeps its settings in ~/.config/oglet, seeded from the
// shipped file; a portable copy (a directory the user may write) keeps them
// beside itself. The installed manual page names every file the program
// touches and every environment variable it reads.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <fnmatch.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"
#include "tests/support/files.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr int wait_ms = 5000;
constexpr uint32_t root_colour = 0x2F6F4F;

using test_support::exists;
using test_support::mode_of;

// The text of a manual page's source, section by section ("FILES", ...):
// the macros' words as the reader sees them, fonts and escapes taken out.
std::map<std::string, std::string> man_sections(const std::string& source) {
  auto plain = [](std::string t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] != '\\' || i + 1 >= t.size()) {
        out += t[i];
        continue;
      }
      const char next = t[++i];
      if (next == '-')
        out += '-';
      else if (next == 'f' && i + 1 < t.size())
        ++i;  // \fB, \fI, \fR, \fP
      else if (next == 'e')
        out += '\\';
      // \& and \% mark nothing a reader sees
    }
    return out;
  };
  std::map<std::string, std::string> sections;
  std::string current;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != '.') {
      sections[current] += plain(line) + "\n";
      continue;
    }
    std::istringstream words(line.substr(1));
    std::string macro, word, text;
    words >> macro;
    std::vector<std::string> args;
    while (words >> word) {
      if (word.size() > 1 && word.front() == '"') {
        std::string rest;
        while (word.back() != '"' && words >> rest) word += " " + rest;
        word = word.substr(1, word.size() - 2);
      }
      args.push_back(word);
    }
    // Alternating fonts join their words; the others keep the blanks.
    const bool joined = macro.size() == 2 &&
                        std::string("BIR").find(macro[0]) != std::string::npos &&
                        std::string("BIR").find(macro[1]) != std::string::npos;
    for (size_t i = 0; i < args.size(); ++i) text += (i && !joined ? " " : "") + args[i];
    if (macro == "SH")
      current = text;
    else if (macro == "B" || macro == "I" || joined)
      sections[current] += plain(text) + "\n";
  }
  return sections;
}

// The environment variables the program's own code reads: every getenv
// names its variable as a literal, and the X library reads DISPLAY for a
// display opened without a name. The tests, tools, benchmarks and the
// Windows glue are not the installed program.
std::set<std::string> variables_read(const std::string& source_dir, std::vector<std::string>& odd) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  const std::set<std::string> outside = {".git", "tests",   "bench", "fuzz",     "tools",
                                         "docs", "scripts", "cmake", "resources"};
  fs::recursive_directory_iterator it(source_dir), end;
  for (; it != end; ++it) {
    const fs::path path = it->path();
    const std::string relative = fs::relative(path, source_dir).string();
    const std::string name = path.filename().string();
    if (it->is_directory()) {
      if ((it.depth() == 0 && (outside.count(name) || name.rfind("build", 0) == 0)) ||
          relative == "platform/win32" || name[0] == '.')
        it.disable_recursion_pending();
      continue;
    }
    const std::string ext = path.extension().string();
    if ((ext != ".cpp" && ext != ".h") || name.find("_test.") != std::string::npos) continue;
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    for (size_t at = text.find("getenv("); at != std::string::npos;
         at = text.find("getenv(", at + 1)) {
      size_t quote = text.find_first_not_of(" ", at + 7);
      size_t close = quote == std::string::npos ? quote : text.find('"', quote + 1);
      if (quote == std::string::npos || text[quote] != '"' || close == std::string::npos) {
        odd.push_back(relative + ": getenv without the variable's name as a literal");
        continue;
      }
      names.insert(text.substr(quote + 1, close - quote - 1));
    }
    if (text.find("XOpenDisplay(nullptr)") != std::string::npos ||
        text.find("XOpenDisplay(NULL)") != std::string::npos)
      names.insert("DISPLAY");
  }
  return names;
}

// The quoted strings of one line of strace's output: paths among them.
std::vector<std::string> quoted_strings(const std::string& line) {
  std::vector<std::string> out;
  for (size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
    std::string text;
    size_t i = at + 1;
    for (; i < line.size() && line[i] != '"'; ++i) text += line[i] == '\\' ? line[++i] : line[i];
    out.push_back(text);
    at = i;
  }
  return out;
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(exists(OGLET_DEB)) << "no package at " << OGLET_DEB;
    e2e::Process unpack({"/usr/bin/dpkg-deb", "-x", OGLET_DEB, root.path()}, "", "");
    ASSERT_EQ(unpack.wait(30000), 0) << unpack.stderr_text();
    program = root.file("usr/bin/oglet");
    libdir = root.file("usr/lib/oglet");
    user_dir = home.file(".config/oglet");
    // The child processes inherit this test's environment.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    // Opened again, so the temporary root can be removed by any user.
    chmod(libdir.c_str(), 0755);
  }

  // The program directory as a package manager leaves it: not the user's to
  // write (the superuser is held to the mode's write bits too).
  void install_read_only() { ASSERT_EQ(chmod(libdir.c_str(), 0555), 0); }

  // Runs the installed program with these arguments and no display; its
  // standard output goes to out.
  int run_without_display(const std::vector<std::string>& args, std::string& out) {
    const std::string file = home.file("stdout");
    std::vector<std::string> argv = {"/bin/sh", "-c", "f=$1; shift; exec \"$@\" >\"$f\"",
                                     "sh",      file, program};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, home.path(), "");
    int code = p.wait(wait_ms);
    out = e2e::read_file(file);
    return code;
  }

  void start_display() {
    ASSERT_TRUE(server.ok()) << server.error();
    probe = std::make_unique<Probe>(server.name());
    ASSERT_TRUE(probe->ok());
    probe->set_root_colour(root_colour);
  }

  // Starts the installed program through its link in bin/ and waits for its
  // window.
  unsigned long start(const std::string& title = "Oglet") {
    oglet = e2e::Process({program}, home.path(), server.name());
    unsigned long w = probe->wait_for_window(title, wait_ms);
    EXPECT_NE(w, 0u) << oglet.stderr_text();
    return w;
  }

  void stop() {
    oglet.kill_now();
    probe->sync();
    Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms);
  }

  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, home.path(), server.name());
    ASSERT_EQ(p.wait(wait_ms), 0) << p.stderr_text();
  }

  // Drags the window by its left eye to put its corner at (x, y).
  void drag(unsigned long w, int x, int y) {
    const Box at = probe->geometry(w);
    const int from_x = at.x + 10, from_y = at.y + 8;
    xdotool({"mousemove", "--", std::to_string(from_x), std::to_string(from_y)});
    xdotool({"mousedown", "1"});
    for (int k = 1; k <= 4; ++k) {
      e2e::sleep_ms(40);
      xdotool({"mousemove", "--", std::to_string(from_x + (x + 10 - from_x) * k / 4),
               std::to_string(from_y + (y + 8 - from_y) * k / 4)});
    }
    xdotool({"mouseup", "1"});
  }

  unsigned long menu_window() { return probe->popup_menu(); }

  // The selected row of a list in the window, in screen coordinates: the
  // box of its highlight colour; empty when nothing is selected.
  Box selection(unsigned long window) {
    const Box g = probe->client_area(window);
    const std::vector<uint32_t> px = probe->pixels(g);
    int left = g.width, top = g.height, right = -1, bottom = -1;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (px[size_t(y) * size_t(g.width) + size_t(x)] == 0x000080) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return {g.x + left, g.y + top, right - left + 1, bottom - top + 1};
  }

  bool at(unsigned long w, const Box& place) {
    return Probe::eventually([&] { return probe->geometry(w) == place; }, wait_ms);
  }

  // Whether the window shows the picture of this .ico file.
  bool shows(unsigned long w, const std::string& ico) {
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = e2e::icon_over(ico, root_colour, width, height);
    EXPECT_FALSE(expected.empty()) << ico;
    return Probe::eventually(
        [&] {
          Box g = probe->geometry(w);
          return g.width == 32 && probe->pixels({g.x, g.y, 32, 32}) == expected;
        },
        wait_ms);
  }

  e2e::TempDir root, home;
  std::string program, libdir, user_dir;
  e2e::XServer server;
  std::unique_ptr<Probe> probe;
  e2e::Process oglet;
};

TEST_F(Package, HoldsTheProgramWithWhatItFindsBesideItself) {
  struct stat st;
  ASSERT_EQ(lstat(program.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "bin/oglet is a link to the program directory";
  EXPECT_EQ(std::filesystem::read_symlink(program).string(), "../lib/oglet/oglet");
  for (const char* name : {"oglet", "oglet-help", "OGLET.HLP", "OGLET.INI", "OWLEYES.DLL"})
    EXPECT_TRUE(exists(libdir + "/" + name)) << name;
  for (const char* name :
       {"usr/bin/mkeyes", "usr/share/applications/oglet.desktop",
        "usr/share/metainfo/example.oglet.Oglet.metainfo.xml",
        "usr/share/icons/hicolor/32x32/apps/oglet.png",
        "usr/share/icons/hicolor/256x256/apps/oglet.png", "usr/share/man/man1/oglet.1.gz",
        "usr/share/man/man1/mkeyes.1.gz", "usr/share/doc/oglet/copyright"})
    EXPECT_TRUE(exists(root.file(name))) << name;
}

TEST_F(Package, VersionAndHelpAnswerWithoutADisplay) {
  std::string out;
  EXPECT_EQ(run_without_display({"--version"}, out), 0);
  EXPECT_EQ(out, "Oglet 3.0\n");
  EXPECT_EQ(run_without_display({"--help"}, out), 0);
  EXPECT_EQ(out.rfind("Usage: oglet", 0), 0u) << out;
  // An option it does not know is refused before the display is opened;
  // any other argument is ignored: the program goes on to open the display,
  // which is not there.
  EXPECT_EQ(run_without_display({"--frobnicate"}, out), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run_without_display({"frobnicate"}, out), 1);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(exists(user_dir)) << "nothing is written for an answer";
}

TEST_F(Package, InstalledCopyKeepsTheUsersSettingsInTheirConfigFolder) {
  install_read_only();
  const std::string shipped = e2e::read_file(libdir + "/OGLET.INI");
  ASSERT_NE(shipped.find("EYESNAME1=Owl"), std::string::npos) << shipped;
  start_display();
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  // The shipped set, at the default place; the user's file seeded from the
  // shipped one, in a folder only the user may enter.
  EXPECT_TRUE(at(w, {10, 10, 32, 32}));
  EXPECT_EQ(e2e::read_file(user_dir + "/OGLET.INI"), shipped);
  EXPECT_EQ(mode_of(home.file(".config")), 0700u);
  EXPECT_EQ(mode_of(user_dir), 0700u);

  drag(w, 300, 200);
  EXPECT_TRUE(at(w, {300, 200, 32, 32}));
  EXPECT_TRUE(Probe::eventually(
      [&] {
        const std::string ini = e2e::read_file(user_dir + "/OGLET.INI");
        return ini.find("LAST_X=300") != std::string::npos &&
               ini.find("LAST_Y=200") != std::string::npos;
      },
      wait_ms))
      << e2e::read_file(user_dir + "/OGLET.INI");
  EXPECT_EQ(e2e::read_file(libdir + "/OGLET.INI"), shipped) << "the shipped file is not touched";
  stop();

  // The place survives a restart, and the user's file keeps its eye sets.
  w = start();
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(at(w, {300, 200, 32, 32}));
  EXPECT_NE(e2e::read_file(user_dir + "/OGLET.INI").find("EYESNAME1=Owl"), std::string::npos);
}

// As it is installed for real: the tree belongs to root and an ordinary
// user runs the program, whom the system itself keeps out of the program
// directory. Only where the tests start as root (as in CI) and setpriv is
// there to become that user.
TEST_F(Package, AnOrdinaryUserOfARootInstallGetsTheirOwnFile) {
  if (geteuid() != 0 || !exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
  constexpr int nobody = 65534;
  ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(home.path().c_str(), nobody, nobody), 0);
  start_display();
  // The user's own copy of the key to the display, as a session gives it.
  const std::string key = home.file(".Xauthority");
  const char* ours = getenv("XAUTHORITY");
  ASSERT_NE(ours, nullptr) << "the display's key is not at hand";
  ASSERT_TRUE(e2e::copy_file(ours, key));
  ASSERT_EQ(chown(key.c_str(), nobody, nobody), 0);
  ASSERT_EQ(chmod(key.c_str(), 0600), 0);
  oglet = e2e::Process({"/usr/bin/env", "XAUTHORITY=" + key, "/usr/bin/setpriv", "--reuid=65534",
                        "--regid=65534", "--clear-groups", program},
                       home.path(), server.name());
  unsigned long w = probe->wait_for_window("Oglet", wait_ms);
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  drag(w, 250, 150);
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return e2e::read_file(user_dir + "/OGLET.INI").find("LAST_X=250") != std::string::npos;
      },
      wait_ms))
      << e2e::read_file(user_dir + "/OGLET.INI");
  struct stat st;
  ASSERT_EQ(stat((user_dir + "/OGLET.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, uid_t(nobody)) << "the user's own file";
  EXPECT_EQ(mode_of(user_dir), 0700u);
  EXPECT_EQ(e2e::read_file(libdir + "/OGLET.INI").find("LAST_X="), std::string::npos);
}

TEST_F(Package, TheOwlLoadsFromTheProgramDirectory) {
  install_read_only();
  std::filesystem::create_directories(user_dir);
  // The shipped list with the owl chosen, as the Choose Eyes dialog leaves it.
  std::string ini = e2e::read_file(libdir + "/OGLET.INI");
  const size_t main_section = ini.find("[OGLET]\n");
  ASSERT_NE(main_section, std::string::npos);
  ini.insert(main_section + 8, "LASTEYES=Owl\nLAST_X=400\nLAST_Y=300\n");
  e2e::write_file(user_dir + "/OGLET.INI", ini);
  // Well away from the eyes, so the owl looks down and to the left.
  start_display();
  probe->warp(100, 700);
  unsigned long w = start("Oglet: (Owl)");
  ASSERT_NE(w, 0u) << "the title names the set from the module";
  EXPECT_FALSE(exists(user_dir + "/OWLEYES.DLL"));
  EXPECT_TRUE(shows(w, std::string(OGLET_BINARY_DIR) + "/eye_sets/owl/301.ico"))
      << "the owl's picture looking down and left";
}

// Help... from the face's menu starts the viewer beside the program on the
// help file beside the program.
TEST_F(Package, HelpFromTheMenuOpensTheShippedHelp) {
  install_read_only();
  start_display();
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(at(w, {10, 10, 32, 32}));
  xdotool({"mousemove", "20", "18"});
  xdotool({"mousedown", "3"});
  ASSERT_TRUE(Probe::eventually([&] { return menu_window() != 0; }, wait_ms));
  xdotool({"mouseup", "3"});
  // Help... is the last entry.
  xdotool({"key", "End"});
  xdotool({"key", "Return"});
  EXPECT_NE(probe->wait_for_window("Oglet Help", wait_ms), 0u) << oglet.stderr_text();
  EXPECT_TRUE(oglet.running());
}

// Both shipped sets are listed in Choose Eyes, Classic then Owl, and each can
// be chosen in turn: the owl's module comes from the program directory, the
// choice goes to the user's file.
TEST_F(Package, ChooseEyesListsBothShippedSetsAndChoosesEachInTurn) {
  install_read_only();
  std::filesystem::create_directories(user_dir);
  std::string ini = e2e::read_file(libdir + "/OGLET.INI");
  const size_t main_section = ini.find("[OGLET]\n");
  ASSERT_NE(main_section, std::string::npos);
  ini.insert(main_section + 8, "LASTEYES=Classic\nLAST_X=400\nLAST_Y=300\n");
  e2e::write_file(user_dir + "/OGLET.INI", ini);
  start_display();
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  ASSERT_TRUE(at(w, {400, 300, 32, 32}));

  // Opens Choose eyes... (the second entry of the menu) and clicks the entry
  // `rows` below the selected one, then confirms with Enter.
  auto choose = [&](int rows) {
    xdotool({"mousemove", "410", "308"});
    xdotool({"mousedown", "3"});
    ASSERT_TRUE(Probe::eventually([&] { return menu_window() != 0; }, wait_ms));
    xdotool({"mouseup", "3"});
    xdotool({"key", "Home"});
    xdotool({"key", "Down"});
    xdotool({"key", "Return"});
    const unsigned long dialog = probe->wait_for_window("Choose Eyes", wait_ms);
    ASSERT_NE(dialog, 0u) << oglet.stderr_text();
    Box selected;
    ASSERT_TRUE(
        Probe::eventually([&] { return (selected = selection(dialog)).height > 0; }, wait_ms))
        << "the chosen set is selected in the list";
    const int x = selected.x + selected.width / 2;
    const int y = selected.y + selected.height / 2 + rows * selected.height;
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
    EXPECT_TRUE(Probe::eventually(
        [&] { return selection(dialog).y == selected.y + rows * selected.height; }, wait_ms))
        << "an entry " << rows << " below";
    xdotool({"key", "Return"});
    EXPECT_TRUE(
        Probe::eventually([&] { return probe->windows_named("Choose Eyes").empty(); }, wait_ms));
  };

  choose(1);
  EXPECT_FALSE(probe->windows_named("Oglet: (Owl)").empty()) << "the owl from the second entry";
  probe->warp(100, 700);  // down and to the left of the face
  EXPECT_TRUE(shows(w, std::string(OGLET_BINARY_DIR) + "/eye_sets/owl/301.ico"));
  // The box may go before the settings reach the disk: they are waited for.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return e2e::read_file(user_dir + "/OGLET.INI").find("LASTEYES=Owl") != std::string::npos;
      },
      wait_ms));
  choose(-1);
  EXPECT_FALSE(probe->windows_named("Oglet").empty()) << "back to the classic face";
  EXPECT_TRUE(Probe::eventually(
      [&] {
        return e2e::read_file(user_dir + "/OGLET.INI").find("LASTEYES=Classic") !=
               std::string::npos;
      },
      wait_ms));
  EXPECT_FALSE(exists(libdir + "/OGLET.INI.lock"));
}

TEST_F(Package, PortableCopyKeepsItsSettingsBesideItself) {
  // The unpacked tree belongs to the user who unpacked it.
  start_display();
  unsigned long w = start();
  ASSERT_NE(w, 0u);
  drag(w, 200, 100);
  EXPECT_TRUE(Probe::eventually(
      [&] {
        const std::string ini = e2e::read_file(libdir + "/OGLET.INI");
        return ini.find("LAST_X=200") != std::string::npos &&
               ini.find("LAST_Y=100") != std::string::npos;
      },
      wait_ms))
      << e2e::read_file(libdir + "/OGLET.INI");
  EXPECT_FALSE(exists(home.file(".config"))) << "nothing in the user's folder";
}

// Every variable the code reads is in the page's ENVIRONMENT section.
TEST_F(Package, ManualPageNamesEveryVariableTheProgramReads) {
  e2e::Process unzip({"/bin/sh", "-c", "gzip -dc \"$1\" >\"$2\"", "sh",
                      root.file("usr/share/man/man1/oglet.1.gz"), home.file("oglet.1")},
                     home.path(), "");
  ASSERT_EQ(unzip.wait(wait_ms), 0) << unzip.stderr_text();
  const std::string environment = man_sections(e2e::read_file(home.file("oglet.1")))["ENVIRONMENT"];
  std::vector<std::string> odd;
  const std::set<std::string> names = variables_read(OGLET_SOURCE_DIR, odd);
  EXPECT_TRUE(odd.empty()) << odd.front();
  for (const char* known : {"DISPLAY", "HOME", "XDG_CONFIG_HOME"})
    EXPECT_TRUE(names.count(known)) << known << " is no longer read: the page may say too much";
  for (const std::string& name : names)
    EXPECT_NE(environment.find(name), std::string::npos) << name << " is not in ENVIRONMENT";
}

// The installed program, used as a user uses it (the menu, Help..., Choose
// Eyes with Ok, Close), is watched by strace; every file it or its help
// viewer touches in the program's tree or in the user's oglet folder is
// named in the page's FILES section: its folder, and its name or a pattern
// that matches it. Fonts and the X library's files are not the program's.
TEST_F(Package, ManualPageNamesEveryFileTheProgramUses) {
  if (!exists("/usr/bin/strace")) GTEST_SKIP() << "needs strace (scripts/test installs it)";
  {
    e2e::Process probe_trace({"/usr/bin/strace", "-o", "/dev/null", "/bin/true"}, home.path(), "");
    if (probe_trace.wait(wait_ms) != 0) GTEST_SKIP() << "this machine does not allow tracing";
  }
  install_read_only();
  start_display();
  const std::string log = home.file("trace");
  oglet = e2e::Process(
      {"/usr/bin/strace", "-f", "-qq", "-s", "4096", "-e", "trace=%file", "-o", log, program},
      home.path(), server.name());
  const unsigned long w = probe->wait_for_window("Oglet", wait_ms);
  ASSERT_NE(w, 0u) << oglet.stderr_text();
  ASSERT_TRUE(at(w, {10, 10, 32, 32}));
  auto menu_key = [&](const std::vector<std::string>& keys) {
    xdotool({"mousemove", "20", "18"});
    xdotool({"mousedown", "3"});
    ASSERT_TRUE(Probe::eventually([&] { return menu_window() != 0; }, wait_ms));
    xdotool({"mouseup", "3"});
    for (const std::string& key : keys) xdotool({"key", key});
  };
  menu_key({"End", "Return"});  // Help...
  ASSERT_NE(probe->wait_for_window("Oglet Help", wait_ms), 0u) << oglet.stderr_text();
  menu_key({"Home", "Down", "Return"});  // Choose eyes..., the owl, Ok
  ASSERT_NE(probe->wait_for_window("Choose Eyes", wait_ms), 0u);
  xdotool({"key", "Down", "Down", "End", "Return"});
  ASSERT_NE(probe->wait_for_window("Oglet: (Owl)", wait_ms), 0u) << oglet.stderr_text();
  menu_key({"Home", "Return"});  // Close
  ASSERT_TRUE(
      Probe::eventually([&] { return probe->windows_named("Oglet: (Owl)").empty(); }, wait_ms));
  // The viewer outlives the program; it ends with the display, and strace
  // with the last of them.
  probe.reset();
  server.stop();
  ASSERT_EQ(oglet.wait(wait_ms), 0) << oglet.stderr_text();

  e2e::Process unzip({"/bin/sh", "-c", "gzip -dc \"$1\" >\"$2\"", "sh",
                      root.file("usr/share/man/man1/oglet.1.gz"), home.file("oglet.1")},
                     home.path(), "");
  ASSERT_EQ(unzip.wait(wait_ms), 0) << unzip.stderr_text();
  const std::string files = man_sections(e2e::read_file(home.file("oglet.1")))["FILES"];
  ASSERT_FALSE(files.empty());
  std::vector<std::string> patterns;
  {
    std::istringstream words(files);
    for (std::string word; words >> word;)
      if (word.find('*') != std::string::npos) patterns.push_back(word);
  }

  // Each path as the page writes it: from / in the package's tree, from ~
  // in the home folder.
  std::set<std::string> used;
  std::istringstream lines(e2e::read_file(log));
  for (std::string line; std::getline(lines, line);)
    for (const std::string& text : quoted_strings(line)) {
      const std::string tree = root.path() + "/", mine = home.path() + "/";
      if (text.rfind(tree, 0) == 0) {
        used.insert("/" + text.substr(tree.size()));
      } else if (text.rfind(mine, 0) == 0) {
        const std::string inside = "/" + text.substr(mine.size());
        if (inside.find("/oglet") != std::string::npos) used.insert("~" + inside);
      }
    }
  EXPECT_TRUE(used.count("/usr/lib/oglet/OGLET.HLP")) << "the trace saw no help file";
  EXPECT_TRUE(used.count("~/.config/oglet/OGLET.INI")) << "the trace saw no settings";
  for (std::string path : used) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1), name = path.substr(slash + 1);
    if (name.empty()) continue;
    EXPECT_NE(files.find(folder), std::string::npos) << path << ": its folder is not in FILES";
    bool named = files.find(name) != std::string::npos;
    for (const std::string& p : patterns) named |= fnmatch(p.c_str(), name.c_str(), 0) == 0;
    EXPECT_TRUE(named) << path << ": not in FILES";
  }
}

}  // namespace
