// selection_reader.cpp: see selection_reader.h.
#include "tests/e2e/selection_reader.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace e2e {
namespace {

// Acts as a second X client that asks a selection's owner for its contents and collects the answer
// within a steady-clock deadline. read() stamps the request with a server time, has the answer put
// in a property of an unmapped window, and drains events until that property has been taken whole
// or an empty piece ends an INCR transfer. targets() builds on read() and turns the returned atoms
// into names. All of it uses the connection opened by the constructor, so ok() comes first.
uint64_t now_ms() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

SelectionReader::SelectionReader(const std::string& display_name) {
  display_ = XOpenDisplay(display_name.c_str());
  if (!display_) return;
  XSetWindowAttributes attributes{};
  // Property events serve read() twice: they carry the server's time and announce each INCR piece.
  // SelectionNotify needs no mask.
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, CWEventMask, &attributes);
  XSync(display_, False);
}

SelectionReader::~SelectionReader() {
  if (display_) XCloseDisplay(display_);
}

std::string SelectionReader::name_of(Atom atom) const {
  if (atom == None) return "None";
  char* name = XGetAtomName(display_, atom);
  std::string out = name ? name : "?";
  if (name) XFree(name);
  return out;
}

std::optional<SelectionReply> SelectionReader::read(const char* selection, const char* target,
                                                    const std::function<void()>& pump,
                                                    int timeout_ms, const char* property) {
  const Atom prop = atom(property), incr = atom("INCR");
  // A time of our own for the request: the server's now, from a property
  // change of ours.
  const Atom clock = atom("OGLET_TEST_TIME");
  // Writing zero bytes still raises a PropertyNotify, and that event's time is what the request is
  // stamped with.
  XChangeProperty(display_, window_, clock, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  XWindowEvent(display_, window_, PropertyChangeMask, &event);
  const Time time = event.xproperty.time;
  XConvertSelection(display_, atom(selection), atom(target), prop, window_, time);
  XFlush(display_);
  const uint64_t deadline = now_ms() + uint64_t(timeout_ms);
  SelectionReply reply;
  bool notified = false;
  auto take_property = [&](bool& empty) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    empty = true;
    // Deleting on read is what tells an INCR owner to send the next piece. The length counts
    // 32-bit units, so 1 << 24 allows 64 MiB.
    if (XGetWindowProperty(display_, window_, prop, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &items, &after, &data) != Success)
      return false;
    if (type == incr) {
      reply.incr = true;
    } else if (type != None) {
      reply.type = name_of(type);
      reply.format = format;
      // Xlib returns 32-bit items as longs: where a long has 8 bytes, three atoms take 24 bytes,
      // not 12.
      size_t unit = format == 32 ? sizeof(long) : size_t(format / 8);
      reply.data.append(reinterpret_cast<const char*>(data), items * unit);
      empty = items == 0;
      ++reply.pieces;
    }
    if (data) XFree(data);
    return type != None;
  };
  while (now_ms() < deadline) {
    if (pump) pump();
    while (XPending(display_) > 0) {
      XNextEvent(display_, &event);
      if (!notified && event.type == SelectionNotify) {
        notified = true;
        if (event.xselection.property == None) return std::nullopt;
        bool empty = true;
        if (!take_property(empty)) return std::nullopt;
        if (!reply.incr) return reply;
      } else if (notified && event.type == PropertyNotify && event.xproperty.atom == prop &&
                 event.xproperty.state == PropertyNewValue) {
        bool empty = true;
        take_property(empty);
        if (empty) return reply;
      }
    }
    pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
    // An owner in this thread advances only when pump runs, hence the shorter sleep of 2 ms.
    poll(&descriptor, 1, pump ? 2 : 20);
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> SelectionReader::targets(
    const char* selection, const std::function<void()>& pump) {
  std::optional<SelectionReply> reply = read(selection, "TARGETS", pump);
  // The bytes are read as longs below, which holds only for format 32.
  if (!reply || reply->format != 32) return std::nullopt;
  std::vector<std::string> names;
  const long* atoms = reinterpret_cast<const long*>(reply->data.data());
  for (size_t i = 0; i < reply->data.size() / sizeof(long); ++i)
    names.push_back(name_of(Atom(atoms[i])));
  return names;
}

}  // namespace e2e
