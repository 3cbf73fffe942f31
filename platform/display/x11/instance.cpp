// instance.cpp: running copies of the program on one display.
//
// Copies of one executable meet at an X selection named after its key,
// "_OGLET_INSTANCE_<key>". Its owner is a small unmapped window of one copy,
// whose _OGLET_CLASSES property holds the records that copy published. A copy
// that finds the selection owned reads the records and watches the owner;
// every copy keeps the records on its own window too, so when the owner ends,
// the copies still running take the selection over (the last to ask wins,
// the others watch the winner) and a later copy still finds one. The
// selection is free only when no copy runs.
#include <X11/Xatom.h>
#include <poll.h>

#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// Records come from another process: read no more than this.
constexpr long max_record_bytes = 64 * 1024;
// How long a copy waits for a copy that has just started to publish.
constexpr uint64_t publish_wait_ms = 2000;

std::optional<std::string> read_records(Window owner) {
  State& s = state();
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> records;
  if (XGetWindowProperty(s.display, owner, s.atoms.oglet_classes, 0, max_record_bytes / 4, False,
                         AnyPropertyType, &type, &format, &items, &after, &data) == Success &&
      type != None && format == 8 && data != nullptr) {
    records.emplace(reinterpret_cast<const char*>(data), items);
  }
  if (data) XFree(data);
  return records;
}

void store_records() {
  State& s = state();
  XChangeProperty(s.display, s.instance_window, s.atoms.oglet_classes, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(s.instance_data.data()),
                  static_cast<int>(s.instance_data.size()));
}

void watch(Window owner) {
  State& s = state();
  s.watched_owner = owner;
  XSelectInput(s.display, owner, StructureNotifyMask);
}

// The holder ended: take the selection, then watch whoever won it.
void take_over() {
  State& s = state();
  s.watched_owner = 0;
  XSetSelectionOwner(s.display, s.instance_selection, s.instance_window, CurrentTime);
  Window owner = XGetSelectionOwner(s.display, s.instance_selection);
  if (owner != None && owner != s.instance_window) watch(owner);
}

// Waits for the owner's records, for a copy that started a moment before
// this one and has not published yet.
std::optional<std::string> await_records(Window owner) {
  State& s = state();
  uint64_t deadline = now_ms() + publish_wait_ms;
  for (;;) {
    std::optional<std::string> records = read_records(owner);
    if (records) return records;
    uint64_t now = now_ms();
    if (now >= deadline) return std::nullopt;
    XEvent event;
    while (XCheckTypedWindowEvent(s.display, owner, PropertyNotify, &event)) {
    }
    pollfd descriptor{ConnectionNumber(s.display), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(deadline - now));
  }
}

}  // namespace

bool claim_instance(const std::string& key, std::string& published) {
  State& s = state();
  published.clear();
  if (!s.display) return false;
  std::string name = "_OGLET_INSTANCE_" + key.substr(0, 200);
  s.instance_selection = XInternAtom(s.display, name.c_str(), False);
  take_errors();
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Two copies starting at once must not both find the selection free.
    XGrabServer(s.display);
    Window owner = XGetSelectionOwner(s.display, s.instance_selection);
    if (owner == None) {
      XSetSelectionOwner(s.display, s.instance_selection, s.instance_window, CurrentTime);
      XUngrabServer(s.display);
      XFlush(s.display);
      return false;
    }
    XSelectInput(s.display, owner, StructureNotifyMask | PropertyChangeMask);
    XUngrabServer(s.display);
    if (take_errors() > 0) continue;  // the owner ended meanwhile: look again
    std::optional<std::string> records = await_records(owner);
    watch(owner);
    if (take_errors() > 0 && !records) continue;
    published = records.value_or(std::string());
    s.instance_data = published;
    store_records();
    return true;
  }
  // The selection keeps changing hands; act as the copy that holds it.
  XSetSelectionOwner(s.display, s.instance_selection, s.instance_window, CurrentTime);
  return false;
}

void publish_instance_data(const std::string& key, const std::string& data) {
  (void)key;  // one key per process: the one claimed
  State& s = state();
  if (!s.display) return;
  s.instance_data = data;
  store_records();
  XFlush(s.display);
}

bool handle_instance_event(const XEvent& event) {
  State& s = state();
  switch (event.type) {
    case DestroyNotify:
      if (s.watched_owner == 0 || event.xdestroywindow.window != s.watched_owner) return false;
      take_over();
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != s.instance_window) return false;
      if (event.xselectionclear.selection == s.instance_selection) {
        Window owner = XGetSelectionOwner(s.display, s.instance_selection);
        if (owner == None) {
          take_over();
        } else if (owner != s.instance_window) {
          watch(owner);
        }
      }
      return true;
    case SelectionRequest: {
      // The selection marks a running copy and converts to nothing: refuse
      // at once so the asker does not wait.
      const XSelectionRequestEvent& request = event.xselectionrequest;
      if (s.instance_window == 0 || request.owner != s.instance_window) return false;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.property = None;
      reply.xselection.time = request.time;
      XSendEvent(s.display, request.requestor, False, NoEventMask, &reply);
      return true;
    }
    default:
      return s.watched_owner != 0 && event.xany.window == s.watched_owner;
  }
}

}  // namespace x11
