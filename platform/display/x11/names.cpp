// names.cpp: names that a window holds on the display, so that another
// program can find it and send it a command.
//
// A name is an X selection, "_OGLET_NAME_<name>", owned by the window. A
// command is a client message of type _OGLET_COMMAND sent to the owner,
// data.l[0] the selection's atom and data.l[1] the command. The owner takes
// it only when it holds that very selection, so a stray or stale message
// does nothing; the commands themselves are few and harmless (the layer
// above checks them), since any client of the display could send one.
#include <unordered_map>

#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

// Names held by windows of ours: selection atom to window.
std::unordered_map<Atom, Window>& held() {
  static std::unordered_map<Atom, Window> names;
  return names;
}

Atom selection_for(const std::string& name) {
  std::string atom_name = "_OGLET_NAME_" + name.substr(0, 200);
  return XInternAtom(state().display, atom_name.c_str(), False);
}

Atom command_type() {
  static Display* interned_on = nullptr;
  static Atom type = None;
  if (interned_on != state().display) {
    type = XInternAtom(state().display, "_OGLET_COMMAND", False);
    interned_on = state().display;
  }
  return type;
}

}  // namespace

bool claim_name(const std::string& name, Window xid) {
  State& s = state();
  if (!s.display || !find_window(xid)) return false;
  Atom selection = selection_for(name);
  // Two programs claiming at once must not both find the name free.
  XGrabServer(s.display);
  Window owner = XGetSelectionOwner(s.display, selection);
  bool free = owner == None || owner == xid;
  if (free) XSetSelectionOwner(s.display, selection, xid, CurrentTime);
  XUngrabServer(s.display);
  if (!free) {
    XFlush(s.display);
    return false;
  }
  bool ours = XGetSelectionOwner(s.display, selection) == xid;
  if (ours) held()[selection] = xid;
  return ours;
}

bool send_to_name(const std::string& name, uint32_t command) {
  State& s = state();
  if (!s.display) return false;
  Atom selection = selection_for(name);
  Window owner = XGetSelectionOwner(s.display, selection);
  if (owner == None) return false;
  take_errors();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = owner;
  event.xclient.message_type = command_type();
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(selection);
  event.xclient.data.l[1] = static_cast<long>(command);
  XSendEvent(s.display, owner, False, NoEventMask, &event);
  // An owner that ended a moment ago answers with an error: nobody got it.
  return take_errors() == 0;
}

bool name_command(const XEvent& xe, display::Event& event) {
  if (xe.type != ClientMessage || xe.xclient.format != 32 ||
      xe.xclient.message_type != command_type())
    return false;
  auto it = held().find(static_cast<Atom>(xe.xclient.data.l[0]));
  if (it == held().end() || it->second != xe.xclient.window || !find_window(it->second))
    return true;  // ours in form, but not for a name this window holds
  event.kind = display::EventKind::command;
  event.window = xe.xclient.window;
  event.command = static_cast<uint32_t>(xe.xclient.data.l[1]);
  return true;
}

void forget_names(Window xid) {
  std::erase_if(held(), [&](const auto& h) { return h.second == xid; });
}

}  // namespace x11
