// help_test.cpp: help on a private Xvfb, with and without a window manager.
// A program in a folder whose path holds blanks and characters a shell would
// act on asks for help as Oglet does (a small client calling WinHelp, and
// Oglet's own Help... command from its menu); the viewer shows a window of
// its own process, comes forward for a second call instead of starting
// again, outlives the program, closes for HELP_QUIT, and says so when the
// help file is missing or damaged.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/probe.h"
#include "tests/e2e/program_fixture.h"
#include "tests/e2e/selection_reader.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Probe;

constexpr int kShowWithinMs = 2000;
constexpr char kTitle[] = "Oglet Help";

// The parent and session of a process, from /proc.
struct ProcInfo {
  bool exists = false;
  char state = '?';
  int parent = 0, session = 0;
};

ProcInfo proc_info(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProcInfo info;
  size_t close = text.rfind(')');
  if (close == std::string::npos) return info;
  std::istringstream rest(text.substr(close + 2));
  int group = 0;
  rest >> info.state >> info.parent >> group >> info.session;
  info.exists = !rest.fail();
  return info;
}

// The running processes of an executable, by its path.
std::vector<int> processes_of(const std::string& path) {
  std::vector<int> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (!error && exe == path && proc_info(std::stoi(name)).state != 'Z')
      found.push_back(std::stoi(name));
  }
  return found;
}

class Help : public ::testing::TestWithParam<bool>, protected e2e::ProgramSession {
 protected:
  void SetUp() override {
    open_server();
    if (HasFatalFailure()) return;
    if (GetParam()) {
      start_openbox();
      if (IsSkipped() || HasFatalFailure()) return;
    }
    folder = dir.path() + "/my help; $(touch gotcha) 'n' \"q\" `x` & *";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_TRUE(e2e::copy_file(OGLET_HELP_CLIENT, folder + "/client"));
    ASSERT_TRUE(e2e::copy_file(OGLET_HELP_VIEWER, folder + "/oglet-help"));
    ASSERT_TRUE(e2e::copy_file(OGLET_PROGRAM, folder + "/oglet"));
  }

  void TearDown() override {
    // The viewers outlive whatever started them; these are the test's own,
    // started from its own folder.
    for (int pid : viewers) kill(pid, SIGTERM);
    if (!folder.empty())
      for (int pid : processes_of(folder + "/oglet-help")) kill(pid, SIGTERM);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/gotcha"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/gotcha"));
  }

  void help_file(const std::string& content) { e2e::write_file(folder + "/OGLET.HLP", content); }

  // Runs the client in the folder; its exit code.
  int client(const std::string& command = "index") {
    e2e::Process p({folder + "/client", command}, folder, server.name());
    return p.wait(5000);
  }

  unsigned long viewer_window(int timeout_ms = kShowWithinMs) {
    unsigned long w = probe->wait_for_window(kTitle, timeout_ms);
    if (w) {
      std::vector<long> pid = probe->cardinals(w, "_NET_WM_PID");
      if (!pid.empty()) viewers.push_back(int(pid[0]));
    }
    return w;
  }

  int viewer_pid(unsigned long w) {
    std::vector<long> pid = probe->cardinals(w, "_NET_WM_PID");
    return pid.empty() ? 0 : int(pid[0]);
  }

  size_t viewer_count() { return probe->windows_named(kTitle).size(); }

  std::string folder;
  std::vector<int> viewers;
};

TEST_P(Help, ViewerOfItsOwnComesForwardOutlivesTheCallerAndQuits) {
  std::ifstream shipped(OGLET_HELP_FILE);
  std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  help_file(text);

  ASSERT_EQ(client(), 0) << "WinHelp said FALSE, or left a child behind";
  unsigned long w = viewer_window();
  ASSERT_NE(w, 0u) << "no help window within two seconds";
  const int pid = viewer_pid(w);
  ASSERT_GT(pid, 0);
  // The viewer runs in a session of its own, and the client that started
  // it has ended (it left no child): the viewer outlived it.
  ProcInfo info = proc_info(pid);
  EXPECT_TRUE(info.exists);
  EXPECT_EQ(info.session, pid);
  EXPECT_NE(info.state, 'Z');
  EXPECT_FALSE(probe->atoms(w, "_NET_WM_WINDOW_TYPE").empty());
  // The desktop knows it by its own program's name and window class.
  EXPECT_EQ(probe->text(w, "WM_CLASS"), std::string("oglet-help\0OgletHelp\0", 21));
  if (GetParam()) {
    EXPECT_EQ(probe->atoms(w, "_MOTIF_WM_HINTS").size(), 0u);
  }

  // Another call brings the same viewer forward, starting none.
  ASSERT_EQ(client(), 0);
  e2e::sleep_ms(300);
  EXPECT_EQ(viewer_count(), 1u);
  EXPECT_EQ(probe->windows_named(kTitle).front(), w);
  EXPECT_TRUE(proc_info(pid).exists);

  // HELP_QUIT closes it.
  ASSERT_EQ(client("quit"), 0);
  EXPECT_TRUE(Probe::eventually([&] { return viewer_count() == 0; }, 5000));
  // Ended: gone, or a zombie waiting for whoever reaps orphans here.
  EXPECT_TRUE(Probe::eventually(
      [&] {
        ProcInfo now = proc_info(pid);
        return !now.exists || now.state == 'Z';
      },
      5000));
}

TEST_P(Help, TwoCallsAtOnceLeaveOneViewer) {
  help_file("OGLET-HELP 1\n# index: Quick\nText.\nOGLET-HELP END\n");
  e2e::Process a({folder + "/client"}, folder, server.name());
  e2e::Process b({folder + "/client"}, folder, server.name());
  EXPECT_EQ(a.wait(5000), 0);
  EXPECT_EQ(b.wait(5000), 0);
  ASSERT_NE(viewer_window(), 0u);
  // The later of the two viewers hands over to the first and ends.
  EXPECT_TRUE(
      Probe::eventually([&] { return processes_of(folder + "/oglet-help").size() == 1; }, 5000));
  EXPECT_EQ(viewer_count(), 1u);
}

TEST_P(Help, MissingOrDamagedFileIsSaidInTheViewer) {
  struct Case {
    const char* name;
    std::string content;  // empty: no file
  } cases[] = {{"missing", ""},
               {"damaged", "OGLET-HELP 1\n# index: A\n"},
               {"binary", std::string("\0\1\2\3 junk", 9)}};
  for (const Case& c : cases) {
    std::filesystem::remove(folder + "/OGLET.HLP");
    if (!c.content.empty()) help_file(c.content);
    ASSERT_EQ(client(), 0) << c.name;
    unsigned long w = viewer_window();
    ASSERT_NE(w, 0u) << c.name;
    // The window shows something: the sentence and its Close button, dark
    // text on white.
    ASSERT_TRUE(Probe::eventually(
        [&] {
          std::vector<uint32_t> pixels = probe->pixels(probe->geometry(w));
          size_t dark = 0;
          for (uint32_t p : pixels) dark += (p & 0xFF) < 0x60;
          return dark > 200;
        },
        5000))
        << c.name;
    ASSERT_EQ(client("quit"), 0);
    EXPECT_TRUE(Probe::eventually([&] { return viewer_count() == 0; }, 5000)) << c.name;
  }
}

TEST_P(Help, NoViewerBesideTheProgramIsFalseAndLeavesNothing) {
  std::filesystem::remove(folder + "/oglet-help");
  EXPECT_EQ(client(), 1);
  e2e::sleep_ms(300);
  EXPECT_EQ(viewer_count(), 0u);
}

// Oglet's own Help..., from its menu: opened with the right button and
// chosen with the keys (Help... is the last entry).
TEST_P(Help, HelpFromTheMenuOpensTheViewerWhichOutlivesOglet) {
  help_file("OGLET-HELP 1\n# index: From the menu\nText.\nOGLET-HELP END\n");
  // Below where the viewer opens (the upper middle of the screen), so the
  // viewer never covers the face.
  e2e::write_file(folder + "/OGLET.INI", "[OGLET]\nLAST_X=10\nLAST_Y=700\n");
  e2e::Process oglet({folder + "/oglet"}, folder, server.name());
  ASSERT_NE(probe->wait_for_window("Oglet", 5000), 0u) << oglet.stderr_text();
  auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, folder, server.name());
    return p.wait(5000) == 0;
  };
  // The keys go to the menu only once it is up (it takes the keyboard then),
  // however long a busy machine takes to show it.
  auto menu_shown = [&] {
    Display* d = static_cast<Display*>(probe->display());
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool shown = false;
    if (XQueryTree(d, probe->root(), &root, &parent, &children, &count)) {
      // A pop-up window of Oglet's own (the window manager has some too).
      for (unsigned i = 0; i < count; ++i) {
        if (!probe->override_redirect(children[i]) || !probe->viewable(children[i])) continue;
        XClassHint hint{};
        if (!XGetClassHint(d, children[i], &hint)) continue;
        shown |= hint.res_class && std::string(hint.res_class) == "Oglet";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
      XFree(children);
    }
    return shown;
  };
  auto choose_help = [&] {
    ASSERT_TRUE(xdotool({"mousemove", "20", "710", "click", "3"}));
    ASSERT_TRUE(Probe::eventually(menu_shown, 5000)) << "no menu";
    e2e::sleep_ms(100);
    ASSERT_TRUE(xdotool({"key", "End", "Return"}));
    ASSERT_TRUE(Probe::eventually([&] { return !menu_shown(); }, 5000)) << "the menu stays";
  };
  choose_help();
  unsigned long w = viewer_window();
  ASSERT_NE(w, 0u) << "no help window within two seconds of Help...";
  const int pid = viewer_pid(w);
  EXPECT_NE(pid, oglet.pid());
  if (GetParam()) {
    // Another window covers the viewer and takes the focus; Help... again
    // brings the same viewer back in front.
    e2e::Process other({folder + "/oglet-help", "/elsewhere/OTHER.HLP"}, folder, server.name());
    ASSERT_TRUE(Probe::eventually([&] { return viewer_count() == 2; }, 5000));
    auto active_is = [&](bool viewer) {
      std::vector<long> active = probe->cardinals(probe->root(), "_NET_ACTIVE_WINDOW");
      return !active.empty() && ((unsigned long)(active[0]) == w) == viewer;
    };
    EXPECT_TRUE(Probe::eventually([&] { return active_is(false); }, 5000));
    e2e::sleep_ms(300);
    choose_help();
    EXPECT_TRUE(Probe::eventually([&] { return active_is(true); }, 5000));
    other.kill_now();
    ASSERT_TRUE(Probe::eventually([&] { return viewer_count() == 1; }, 5000));
  } else {
    choose_help();
  }
  e2e::sleep_ms(400);
  EXPECT_EQ(viewer_count(), 1u);
  EXPECT_EQ(probe->windows_named(kTitle).front(), w);
  probe->send_close_request(probe->wait_for_window("Oglet", 5000));
  EXPECT_EQ(oglet.wait(5000), 0);
  e2e::sleep_ms(300);
  EXPECT_TRUE(proc_info(pid).exists);
  EXPECT_NE(proc_info(pid).state, 'Z');
  EXPECT_EQ(viewer_count(), 1u);
}

// Search as a user types it into the real viewer: Ctrl+F, a word, and the
// list shows the words found marked; Enter opens the first topic, its
// first match marked more strongly; Escape takes the line away, and the
// marks with it.
TEST_P(Help, TypedWordsListAndOpenTheTopicsThatHoldThem) {
  help_file(
      "OGLET-HELP 1\n# index: Start\nNothing to find here.\n"
      "# owls: Owls at night\nAn owl hoots.\nOGLET-HELP END\n");
  ASSERT_EQ(client(), 0);
  const unsigned long w = viewer_window();
  ASSERT_NE(w, 0u);
  auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, folder, server.name());
    return p.wait(5000) == 0;
  };
  const e2e::Box box = probe->geometry(w);
  auto marked = [&](uint32_t colour) {
    size_t n = 0;
    for (uint32_t p : probe->window_pixels(w, box.width, box.height)) n += (p & 0xFFFFFF) == colour;
    return n;
  };
  const uint32_t match = 0xFFEE96, current = 0xFFB23C;
  // The keys go where the pointer is when no window manager gives the
  // focus.
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(box.x + box.width / 2),
                       std::to_string(box.y + box.height / 2)}));
  e2e::sleep_ms(200);
  ASSERT_TRUE(xdotool({"key", "ctrl+f"}));
  e2e::sleep_ms(200);
  ASSERT_TRUE(xdotool({"type", "--delay", "30", "OWL"}));
  EXPECT_TRUE(Probe::eventually([&] { return marked(match) > 40; }, 5000))
      << "no words marked in a list";
  EXPECT_EQ(marked(current), 0u);
  ASSERT_TRUE(xdotool({"key", "Return"}));
  EXPECT_TRUE(Probe::eventually([&] { return marked(current) > 40; }, 5000))
      << "the topic did not open at its first match";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(Probe::eventually([&] { return marked(current) == 0 && marked(match) == 0; }, 5000));
  EXPECT_EQ(viewer_count(), 1u) << "the first Escape closes the search line only";
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  EXPECT_TRUE(Probe::eventually([&] { return viewer_count() == 0; }, 5000));
}

// What a program prints, run without a shell on the display; none when it
// fails or does not end within a few seconds (it is ended then).
std::optional<std::string> output_of(const std::vector<std::string>& argv,
                                     const std::string& display) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[65536];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd descriptor{out[0], POLLIN, 0};
    if (poll(&descriptor, 1, 100) > 0) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, size_t(n));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

TEST_P(Help, SelectedTextIsThePrimarySelectionAndCtrlCPutsItOnTheClipboard) {
  // The index, and a topic far larger than one request carries: paragraphs
  // of twenty lines each, which copy as one line each.
  std::string big, big_text = "Big";
  for (int i = 0; big.size() < 150 * 1024; ++i) {
    std::string line =
        "Line " + std::to_string(i) + " of a long topic, with \u201cquotes\u201d and 3\u00d74.";
    big += line + (i % 20 == 19 ? "\n\n" : "\n");
    big_text += (i % 20 == 0 ? "\n" : " ") + line;
  }
  help_file(
      "OGLET-HELP 1\n# index: Copy \u201cme\u201d\n"
      "A paragraph of text\nthat the file wraps, 3\u00d74 and [more](big).\n\n"
      "| [OGLET]\n|   TIMER_RATE=150\n# big: Big\n" +
      big + "OGLET-HELP END\n");
  const std::string index_text =
      "Copy \u201cme\u201d\nA paragraph of text that the file wraps, 3\u00d74 and more.\n"
      "[OGLET]\n  TIMER_RATE=150";
  ASSERT_EQ(client(), 0);
  const unsigned long w = viewer_window();
  ASSERT_NE(w, 0u);
  auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Process p(argv, folder, server.name());
    return p.wait(5000) == 0;
  };
  auto xclip = [&](const char* selection, const char* target) {
    return output_of({"/usr/bin/xclip", "-o", "-selection", selection, "-t", target}, server.name())
        .value_or("<refused>");
  };
  e2e::SelectionReader reader(server.name());
  ASSERT_TRUE(reader.ok());
  const e2e::Box box = probe->geometry(w);
  auto at = [&](int x, int y) {
    return xdotool({"mousemove", std::to_string(box.x + x), std::to_string(box.y + y)});
  };
  // A drag from the left margin halfway down to past the last line's end
  // selects from the start of a line to the end of the topic; the button
  // going up makes it the primary selection.
  ASSERT_TRUE(at(4, box.height / 2));
  e2e::sleep_ms(100);
  ASSERT_TRUE(xdotool({"mousedown", "1"}));
  ASSERT_TRUE(at(box.width / 2, box.height / 2 + 20));
  ASSERT_TRUE(at(box.width - 30, box.height - 10));
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  auto dragged = [&] {
    const std::string text = xclip("primary", "UTF8_STRING");
    return text != "<refused>" && text.size() < index_text.size() &&
           index_text.compare(index_text.size() - text.size(), text.size(), text) == 0;
  };
  EXPECT_TRUE(Probe::eventually(dragged, 5000)) << xclip("primary", "UTF8_STRING");
  EXPECT_EQ(xclip("clipboard", "UTF8_STRING"), "<refused>") << "nothing copied yet";

  ASSERT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c"}));
  EXPECT_TRUE(
      Probe::eventually([&] { return xclip("clipboard", "UTF8_STRING") == index_text; }, 5000))
      << xclip("clipboard", "UTF8_STRING");
  EXPECT_EQ(xclip("primary", "UTF8_STRING"), index_text) << "Ctrl+A selected the topic";
  const std::string targets = xclip("clipboard", "TARGETS");
  for (const char* name : {"TARGETS", "UTF8_STRING", "STRING", "TEXT"})
    EXPECT_NE(targets.find(name), std::string::npos) << targets;
  std::optional<e2e::SelectionReply> latin = reader.read("CLIPBOARD", "STRING");
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->type, "STRING");
  EXPECT_EQ(latin->data.substr(0, 24), "Copy ?me?\nA paragraph of");
  EXPECT_NE(latin->data.find("3\xd7"
                             "4"),
            std::string::npos);

  // The large topic: Ctrl+A, Ctrl+C, and the whole of it read back in pieces.
  ASSERT_TRUE(xdotool({"key", "Tab", "Return"}));
  e2e::sleep_ms(300);
  ASSERT_TRUE(xdotool({"key", "ctrl+a", "ctrl+c"}));
  std::optional<e2e::SelectionReply> large;
  EXPECT_TRUE(Probe::eventually(
      [&] {
        large = reader.read("CLIPBOARD", "UTF8_STRING");
        return large && large->data.size() > 100 * 1024;
      },
      10000));
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->incr);
  EXPECT_EQ(large->data.size(), big_text.size());
  EXPECT_TRUE(large->data == big_text);
  EXPECT_EQ(xclip("clipboard", "UTF8_STRING").size(), big_text.size())
      << "xclip reads it whole too";
  EXPECT_EQ(xclip("primary", "UTF8_STRING").size(), big_text.size()) << "Ctrl+A selected it";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Help, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Openbox") : std::string("Bare");
                         });

}  // namespace
