// nested_server.h: an X server whose screen size a test can change while
// programs run on it, as a user changing the resolution does. It is a
// resizeable Xephyr shown in a window on a private Xvfb of its own; resizing
// that window changes the nested screen's size, which its clients learn
// through RandR and the root window's ConfigureNotify.
#pragma once

#include <optional>
#include <string>

#include "tests/e2e/xserver.h"

namespace e2e {

class NestedXServer {
 public:
  // Whether Xephyr can be run here; tests skip without it.
  static bool available();

  NestedXServer(int width = 1024, int height = 768);
  NestedXServer(const NestedXServer&) = delete;
  NestedXServer& operator=(const NestedXServer&) = delete;

  bool ok() const { return host_.ok() && nested_ && nested_->ok(); }
  const std::string& name() const;  // the nested display, ":94"
  std::string error() const;

  // Resizes the nested screen and waits until its root window has the new
  // size; false when it has not within timeout_ms.
  bool resize(int width, int height, int timeout_ms);

 private:
  // Declared in this order so that the nested server stops before its host.
  XServer host_;
  std::optional<XServer> nested_;  // started only once the host runs
};

}  // namespace e2e
