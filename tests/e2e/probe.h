// probe.h: a small X client of the tests' own that reads what a program
// shows on the server (windows by title, geometry, properties, shape,
// pixels) and drives it (pointer moves, close requests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

class Probe {
 public:
  explicit Probe(const std::string& display_name);
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool ok() const { return display_ != nullptr; }
  void* display() const { return display_; }  // the Display*, for tests that need more
  unsigned long root() const;

  // Top-level windows (children of the root, and the clients of a window
  // manager's frames) whose WM_NAME is title.
  std::vector<unsigned long> windows_named(const std::string& title);
  // Waits for a viewable window with that title; 0 when none comes.
  unsigned long wait_for_window(const std::string& title, int timeout_ms);

  Box geometry(unsigned long window);  // in root coordinates
  // A dialog's client area: its window, less the frame the program draws
  // itself (4 pixels a side, a caption of 20 over the top) when no window
  // manager runs.
  Box client_area(unsigned long window);
  bool viewable(unsigned long window);
  bool override_redirect(unsigned long window);
  std::vector<std::string> atoms(unsigned long window, const std::string& property);
  std::string text(unsigned long window, const std::string& property);
  std::vector<long> cardinals(unsigned long window, const std::string& property);
  std::vector<Box> shape(unsigned long window);
  // Whether the window has a bounding shape of its own, and its depth.
  bool shaped(unsigned long window);
  int depth(unsigned long window);
  // The window's own pixels, 0xAARRGGBB (alpha 0xFF at depths below 32):
  // under a compositor the root's image does not hold them.
  std::vector<uint32_t> window_pixels(unsigned long window, int width, int height);
  // The open pop-up menu: a viewable override-redirect child of the root
  // that says it is a pop-up menu; 0 when there is none.
  unsigned long popup_menu();

  // RandR 1.5 monitors, as the user's settings tool makes them: a monitor
  // called name over area, marked primary or not, showing the output of
  // that name ("screen" on Xvfb; empty for none). A monitor that shows an
  // output stands in for the one the server made of it; one of the same
  // name is replaced. False when the
  // server refused or has no RandR 1.5; the server must outlive this
  // client's connection for monitors to stay (the tests' servers do).
  bool set_monitor(const std::string& name, const Box& area, bool primary,
                   const std::string& output = "");
  bool delete_monitor(const std::string& name);
  // The monitors the server lists now, in its order, primary first marked.
  struct Monitor {
    std::string name;
    Box area;
    bool primary = false;
  };
  std::vector<Monitor> monitors();

  void set_root_colour(uint32_t rgb);
  // The screen's pixels, 0x00RRGGBB, as a client sees them.
  std::vector<uint32_t> pixels(const Box& area);
  void warp(int x, int y);
  void send_close_request(unsigned long window);
  void sync();
  // Repeats check every few milliseconds until it holds or time runs out.
  static bool eventually(const std::function<bool()>& check, int timeout_ms);

 private:
  void* display_ = nullptr;
};

class Process;

// Starts the window manager (openbox) on display into wm, in folder home,
// and waits until it manages windows: it holds the WM_S0 selection and has
// answered a frame-extents request, which it does only once it handles
// requests. A window mapped after this is framed; one mapped while the
// manager still starts up may be missed. False when it does not come up
// within timeout_ms.
bool start_window_manager(Process& wm, Probe& probe, const std::string& home,
                          const std::string& display, int timeout_ms = 5000);

// Starts xfwm4 with its compositor on, as start_window_manager starts
// openbox, on a session bus of its own (bus) with home as its home folder,
// and waits until it also holds the compositor's selection (_NET_WM_CM_S0).
bool start_xfwm4(Process& bus, Process& wm, Probe& probe, const std::string& home,
                 const std::string& display, int timeout_ms = 10000);
// Switches the compositor of the xfwm4 that start_xfwm4 started in home on or
// off, through its settings; true when the setting was taken.
bool set_xfwm4_compositor(const std::string& home, const std::string& display, bool on);
// Waits until a compositing manager holds _NET_WM_CM_S0 (running) or none
// does (!running).
bool compositor_running(Probe& probe, bool running, int timeout_ms);

}  // namespace e2e
