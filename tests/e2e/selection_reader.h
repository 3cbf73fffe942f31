// selection_reader.h: a requestor of the test's own for X selections, as
// another program on the desktop would paste: it converts a selection to
// a target and reads the answer, following INCR to the end.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>

namespace e2e {

struct SelectionReply {
  std::string type;  // the atom's name, e.g. "UTF8_STRING", "INCR" is never seen
  int format = 0;
  std::string data;   // the bytes as they came (32-bit items as longs)
  bool incr = false;  // it came in pieces
  int pieces = 0;
};

class SelectionReader {
 public:
  explicit SelectionReader(const std::string& display_name);
  ~SelectionReader();
  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }
  Window window() const { return window_; }
  Atom atom(const char* name) const { return XInternAtom(display_, name, False); }
  std::string name_of(Atom atom) const;

  // Asks for the selection in the target; none when the owner refused (or
  // nobody owns it) or nothing came within timeout_ms. pump runs between
  // looks at the reply, for an owner in the test's own thread.
  std::optional<SelectionReply> read(const char* selection, const char* target,
                                     const std::function<void()>& pump = {}, int timeout_ms = 5000,
                                     const char* property = "OGLET_TEST");
  // The atoms of a TARGETS answer, by name.
  std::optional<std::vector<std::string>> targets(const char* selection,
                                                  const std::function<void()>& pump = {});

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

}  // namespace e2e
