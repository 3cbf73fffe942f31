// oglet_screen_change_test.cpp: the built program on a screen whose size
// changes while it runs, as when the user picks another resolution. The
// window's place is worked out again from the settings file against the
// new screen; the file itself is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/icon_file.h"
#include "tests/e2e/nested_server.h"
#include "tests/e2e/probe.h"
#include "tests/e2e/xserver.h"

namespace {

using e2e::Box;
using e2e::Probe;

constexpr uint32_t root_colour = 0x4F2F6F;
constexpr int wait_ms = 5000;
// Built-in icon numbers of two gazes.
constexpr int looking_right = 4, looking_left = 8;

std::vector<uint32_t> builtin(int k) {
  int w = 0, h = 0;
  return e2e::icon_over(
      std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico",
      root_colour, w, h);
}

// Which file is there and when it was last written: a rewrite with the same
// bytes, or a new file put in its place, changes it.
struct Stamp {
  ino_t inode = 0;
  timespec written{};
  bool operator==(const Stamp& o) const {
    return inode == o.inode && written.tv_sec == o.written.tv_sec &&
           written.tv_nsec == o.written.tv_nsec;
  }
};

Stamp stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_mtim};
}

// The names in a directory, sorted: a write that found nothing to change
// may still leave what it needed beside the file.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ScreenChange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::NestedXServer::available()) GTEST_SKIP() << "Xephyr is not installed";
    server.emplace(1024, 768);
    ASSERT_TRUE(server->ok()) << server->error();
    probe = std::make_unique<Probe>(server->name());
    ASSERT_TRUE(probe->ok());
    probe->set_root_colour(root_colour);
  }

  // Only a new gaze frame repaints the window, and the placement is checked
  // again at that paint. So the pointer goes to the screen's edge level with
  // the eyes of the window's new place, on the side other than before: the
  // gaze changes both from where the window was and from where it belongs,
  // and the window must come to show it there.
  bool looks_from(unsigned long w, const Box& place, int icon, int screen_width) {
    probe->warp(icon == looking_right ? screen_width - 1 : 0, place.y + 8);
    const std::vector<uint32_t> face = builtin(icon);
    return Probe::eventually(
        [&] { return probe->geometry(w) == place && probe->pixels(place) == face; }, wait_ms);
  }

  std::optional<e2e::NestedXServer> server;
  std::unique_ptr<Probe> probe;
};

TEST_F(ScreenChange, WindowIsPlacedAgainFromTheSavedPlaceWithoutWritingIt) {
  struct Case {
    const char* settings;
    Box large;  // on 1024 by 768
    Box small;  // on 640 by 480
  };
  const Case cases[] = {
      // Against the right edge: stays against it as the screen shrinks and grows.
      {"; placed by hand\n[OGLET]\nLAST_X=32767\nLAST_Y=120\n\n[Other]\nKEY=value\n",
       {992, 120, 32, 32},
       {608, 120, 32, 32}},
      // Not against an edge: stays where it is.
      {"[OGLET]\r\nLAST_X=100\r\nLAST_Y=120\r\n", {100, 120, 32, 32}, {100, 120, 32, 32}},
      // Against the bottom edge: a new width has the height taken again too.
      {"[OGLET]\nLAST_Y=32767\nLAST_X=50\n", {50, 736, 32, 32}, {50, 448, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ASSERT_TRUE(server->resize(1024, 768, wait_ms));
    e2e::TempDir dir;
    const std::string program = dir.file("oglet"), ini = dir.file("OGLET.INI");
    ASSERT_TRUE(e2e::copy_file(OGLET_PROGRAM, program));
    e2e::write_file(ini, c.settings);
    e2e::Process oglet({program}, dir.path(), server->name());
    unsigned long w = probe->wait_for_window("Oglet", wait_ms);
    ASSERT_NE(w, 0u) << oglet.stderr_text();
    ASSERT_TRUE(looks_from(w, c.large, looking_right, 1024)) << oglet.stderr_text();
    const Stamp before = stamp(ini);
    const std::vector<std::string> files = names_in(dir.path());

    // The server pulls a pointer beyond the new edge in as the screen
    // shrinks, and that move alone could give the gaze wanted next before
    // the program has heard of the new size; the move to it would then
    // repaint nothing. So the pointer waits inside the smaller screen, where
    // the gaze it gives differs from the one wanted next.
    probe->warp(320, 479);
    ASSERT_TRUE(server->resize(640, 480, wait_ms));
    EXPECT_TRUE(looks_from(w, c.small, looking_left, 640))
        << "on 640 by 480 at " << probe->geometry(w).x << "," << probe->geometry(w).y;

    ASSERT_TRUE(server->resize(1024, 768, wait_ms));
    EXPECT_TRUE(looks_from(w, c.large, looking_right, 1024))
        << "back on 1024 by 768 at " << probe->geometry(w).x << "," << probe->geometry(w).y;

    EXPECT_TRUE(oglet.running()) << oglet.stderr_text();
    EXPECT_EQ(e2e::read_file(ini), c.settings);
    EXPECT_TRUE(stamp(ini) == before) << "the settings file was written";
    EXPECT_EQ(names_in(dir.path()), files) << "the settings file was about to be written";
    oglet.kill_now();
    probe->sync();
    Probe::eventually([&] { return probe->windows_named("Oglet").empty(); }, wait_ms);
  }
}

}  // namespace
