// peer.cpp: the name the viewer holds on the display for its file, so that
// WinHelp and a second viewer find it, and the commands they send it.
#include "help/help_link.h"
#include "help/viewer_parts.h"
#include "platform/oglet_ext.h"

namespace help {
namespace {

// WinHelp asked again: the index, from the file as it is now, in front.
void show_index_again() {
  ViewerState& v = viewer();
  if (file_changed(v.path)) {
    load(v.path);
    make_controls();
    relayout(true);
    repaint();
  } else if (!v.failed) {
    show_index();
  }
  if (IsWindowVisible(v.window) == FALSE) ShowWindow(v.window, SW_SHOWNORMAL);
  OgletBringForward(v.window);
  SetFocus(v.window);
}

}  // namespace

bool forward_to_running_viewer(const std::string& path) {
  return OgletSendToName(help_link_name(path).c_str(), kShowIndex) != FALSE;
}

bool claim_file_name(HWND window, const std::string& path) {
  return OgletClaimName(window, help_link_name(path).c_str()) != FALSE;
}

void on_peer_command(WPARAM command) {
  if (command == kShowIndex)
    show_index_again();
  else if (command == kQuit)
    DestroyWindow(viewer().window);
}

}  // namespace help
