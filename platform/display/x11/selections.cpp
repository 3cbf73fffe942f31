// selections.cpp: the text the program offers other programs, as the
// CLIPBOARD and PRIMARY selections.
//
// A small unmapped window of ours owns both, from the time of the latest
// event the server sent us. A request is answered at once, from the event
// loop: TARGETS, TIMESTAMP, UTF8_STRING, STRING (ISO 8859-1, any other
// character as '?'), TEXT (STRING when it can be, else UTF8_STRING) and
// MULTIPLE; any other target is refused with property None. Text larger
// than one request should carry goes by INCR: the requestor's deletions of
// the property, seen as PropertyNotify, ask for each next piece, and a
// requestor that stops deleting, or whose window goes, is given up after a
// few seconds, so nothing ever waits on another program. What we own lasts
// as long as the program runs (as X11 has it: a selection is its owner's to
// serve), until another program takes it (SelectionClear).
#include <X11/Xatom.h>

#include <algorithm>
#include <memory>

#include "platform/display/x11/text.h"
#include "platform/display/x11/x11.h"

namespace x11 {
namespace {

using display::Selection;

// A requestor that has not taken a piece for this long has gone away or
// hangs; its transfer ends.
constexpr uint64_t kTransferTimeoutMs = 5000;
// A request larger than this many pairs in MULTIPLE is refused.
constexpr long kMaxMultiplePairs = 64;

struct Owned {
  std::shared_ptr<const std::string> utf8;  // none: not owned
  Time since = 0;
};

struct Transfer {
  Window requestor = 0;
  Atom property = 0;
  Atom type = 0;
  std::shared_ptr<const std::string> data;
  size_t sent = 0;
  uint64_t deadline_ms = 0;
};

struct Selections {
  Window window = 0;
  Owned owned[2];
  std::vector<Transfer> transfers;
};

Selections& selections() {
  static Selections s;
  return s;
}

Atom atom_of(Selection which) {
  return which == Selection::clipboard ? state().atoms.clipboard : XA_PRIMARY;
}

Owned* owned_for(Atom selection) {
  Selections& sel = selections();
  if (selection == state().atoms.clipboard) return &sel.owned[size_t(Selection::clipboard)];
  if (selection == XA_PRIMARY) return &sel.owned[size_t(Selection::primary)];
  return nullptr;
}

Window owner_window() {
  State& s = state();
  Selections& sel = selections();
  if (!sel.window) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    sel.window = XCreateWindow(s.display, s.root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                               CWEventMask, &attributes);
  }
  return sel.window;
}

// The server's time now: our own window's property touched, and the
// time of the change read back. Only when no event has told us the time.
Time server_time() {
  State& s = state();
  Window window = owner_window();
  unsigned char none = 0;
  XChangeProperty(s.display, window, s.atoms.oglet_time, XA_INTEGER, 8, PropModeAppend, &none, 0);
  XEvent event;
  XWindowEvent(s.display, window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

// The largest piece of data one property change carries here: a quarter of
// the largest request the server takes (counted in units of four bytes, so
// as many bytes as it has units), and never more than 64 KiB, so each piece
// leaves the loop at once.
size_t piece_limit() {
  Display* display = state().display;
  long units = XExtendedMaxRequestSize(display);
  if (units <= 0) units = XMaxRequestSize(display);
  return std::clamp<size_t>(size_t(units), 4096, 64 * 1024);
}

std::string latin1_or_marks(const std::string& utf8) {
  std::string out;
  for (char32_t cp : core::decode_text(utf8)) out.push_back(cp < 0x100 ? char(cp) : '?');
  return out;
}

void change(Window requestor, Atom property, Atom type, int format, const void* data,
            size_t items) {
  XChangeProperty(state().display, requestor, property, type, format, PropModeReplace,
                  static_cast<const unsigned char*>(data), int(items));
}

void end_transfer_watch(Window requestor) {
  for (const Transfer& t : selections().transfers)
    if (t.requestor == requestor) return;
  // Our own windows keep the events they asked for.
  if (find_window(requestor) || requestor == selections().window) return;
  XSelectInput(state().display, requestor, NoEventMask);
}

// Writes the property the request names with the target's form of the
// text; false when the target is not one we give. Large text starts an
// INCR transfer, where allowed.
bool convert(const Owned& owned, Window requestor, Atom target, Atom property, bool allow_incr) {
  State& s = state();
  const Atoms& a = s.atoms;
  if (target == a.targets) {
    const Atom targets[] = {a.targets, a.timestamp, a.multiple, a.utf8_string, XA_STRING, a.text};
    std::vector<long> values(std::begin(targets), std::end(targets));
    change(requestor, property, XA_ATOM, 32, values.data(), values.size());
    return true;
  }
  if (target == a.timestamp) {
    long time = long(owned.since);
    change(requestor, property, XA_INTEGER, 32, &time, 1);
    return true;
  }
  std::shared_ptr<const std::string> data;
  Atom type = None;
  if (target == a.utf8_string) {
    data = owned.utf8;
    type = a.utf8_string;
  } else if (target == XA_STRING || target == a.text) {
    std::optional<std::string> latin1 = latin1_of(*owned.utf8);
    if (target == a.text && !latin1) {
      data = owned.utf8;
      type = a.utf8_string;
    } else {
      data = std::make_shared<const std::string>(latin1 ? *latin1 : latin1_or_marks(*owned.utf8));
      type = XA_STRING;
    }
  } else {
    return false;
  }
  if (data->size() <= piece_limit()) {
    change(requestor, property, type, 8, data->data(), data->size());
    return true;
  }
  // A window of ours keeps the events it asked for, so it cannot be watched.
  if (!allow_incr || find_window(requestor) || requestor == selections().window) return false;
  // The requestor's deletions of the property come to us from now on.
  XSelectInput(s.display, requestor, PropertyChangeMask | StructureNotifyMask);
  long size = long(data->size());
  change(requestor, property, a.incr, 32, &size, 1);
  Selections& sel = selections();
  // A new request for the same property replaces the one before.
  sel.transfers.erase(std::remove_if(sel.transfers.begin(), sel.transfers.end(),
                                     [&](const Transfer& t) {
                                       return t.requestor == requestor && t.property == property;
                                     }),
                      sel.transfers.end());
  sel.transfers.push_back(
      Transfer{requestor, property, type, data, 0, now_ms() + kTransferTimeoutMs});
  return true;
}

// MULTIPLE: the requestor's property holds pairs of target and property;
// each is converted, and a pair that cannot be has its target set to None.
bool convert_multiple(const Owned& owned, Window requestor, Atom property) {
  State& s = state();
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(s.display, requestor, property, 0, kMaxMultiplePairs * 2, False,
                         AnyPropertyType, &type, &format, &items, &after, &raw) != Success)
    return false;
  std::vector<long> pairs;
  if (raw && format == 32) {
    const long* values = reinterpret_cast<const long*>(raw);
    pairs.assign(values, values + (items & ~1ul));
  }
  if (raw) XFree(raw);
  if (pairs.empty() || after > 0) return false;
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    Atom target = Atom(pairs[i]), where = Atom(pairs[i + 1]);
    if (target == s.atoms.multiple || where == None ||
        !convert(owned, requestor, target, where, false))
      pairs[i] = long(None);
  }
  change(requestor, property, type == None ? s.atoms.atom_pair : type, 32, pairs.data(),
         pairs.size());
  return true;
}

void answer(const XSelectionRequestEvent& request) {
  State& s = state();
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = s.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  // A client of the oldest conventions names no property: the target is it.
  const Atom property = request.property != None ? request.property : request.target;
  const Owned* owned = owned_for(request.selection);
  // A request from before we owned the selection was for its owner then.
  const bool ours =
      owned && owned->utf8 && (request.time == CurrentTime || request.time >= owned->since);
  if (ours) {
    bool done =
        request.target == s.atoms.multiple
            ? request.property != None && convert_multiple(*owned, request.requestor, property)
            : convert(*owned, request.requestor, request.target, property, true);
    if (done) reply.property = property;
  }
  XSendEvent(s.display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// The requestor deleted the property: the next piece, or the empty one
// that says the text is whole, which ends the transfer on our side.
void next_piece(Transfer& t) {
  const size_t n = std::min(piece_limit(), t.data->size() - t.sent);
  change(t.requestor, t.property, t.type, 8, t.data->data() + t.sent, n);
  t.sent += n;
  if (n == 0) t.requestor = 0;
  t.deadline_ms = now_ms() + kTransferTimeoutMs;
}

void drop_finished() {
  Selections& sel = selections();
  auto gone = std::remove_if(sel.transfers.begin(), sel.transfers.end(),
                             [](const Transfer& t) { return t.requestor == 0; });
  sel.transfers.erase(gone, sel.transfers.end());
}

void stop_transfers_to(Window requestor) {
  for (Transfer& t : selections().transfers)
    if (t.requestor == requestor) t.requestor = 0;
  drop_finished();
  end_transfer_watch(requestor);
}

}  // namespace

bool offer_selection(Selection which, const std::optional<std::string>& utf8) {
  State& s = state();
  if (!s.display) return false;
  Owned& owned = selections().owned[size_t(which)];
  const Atom atom = atom_of(which);
  Window window = owner_window();
  Time time = s.last_event_time ? s.last_event_time : server_time();
  // A clock that the latest event's time would set back is kept.
  time = std::max(time, owned.since);
  if (!utf8) {
    if (owned.utf8 && XGetSelectionOwner(s.display, atom) == window)
      XSetSelectionOwner(s.display, atom, None, time);
    owned = Owned{};
    return true;
  }
  XSetSelectionOwner(s.display, atom, window, time);
  if (XGetSelectionOwner(s.display, atom) != window) {
    owned = Owned{};
    return false;
  }
  owned.utf8 = std::make_shared<const std::string>(valid_utf8(*utf8));
  owned.since = time;
  return true;
}

std::optional<std::string> offered_selection(Selection which) {
  const Owned& owned = selections().owned[size_t(which)];
  if (!owned.utf8) return std::nullopt;
  return *owned.utf8;
}

bool handle_selection_event(const XEvent& event) {
  Selections& sel = selections();
  switch (event.type) {
    case SelectionRequest:
      if (!sel.window || event.xselectionrequest.owner != sel.window) return false;
      answer(event.xselectionrequest);
      return true;
    case SelectionClear: {
      if (!sel.window || event.xselectionclear.window != sel.window) return false;
      Owned* owned = owned_for(event.xselectionclear.selection);
      if (owned && event.xselectionclear.time >= owned->since) *owned = Owned{};
      return true;
    }
    case PropertyNotify: {
      if (sel.window && event.xproperty.window == sel.window) return true;
      if (event.xproperty.state != PropertyDelete) return false;
      bool ours = false;
      for (Transfer& t : sel.transfers) {
        if (t.requestor != event.xproperty.window || t.property != event.xproperty.atom) continue;
        ours = true;
        next_piece(t);
      }
      if (!ours) return false;
      const Window requestor = event.xproperty.window;
      drop_finished();
      end_transfer_watch(requestor);
      return true;
    }
    case DestroyNotify: {
      const Window gone = event.xdestroywindow.window;
      bool ours = false;
      for (const Transfer& t : sel.transfers) ours = ours || t.requestor == gone;
      if (!ours) return false;
      stop_transfers_to(gone);
      return true;
    }
  }
  return false;
}

std::optional<uint64_t> transfer_deadline() {
  std::optional<uint64_t> soonest;
  for (const Transfer& t : selections().transfers)
    if (!soonest || t.deadline_ms < *soonest) soonest = t.deadline_ms;
  return soonest;
}

void expire_transfers() {
  Selections& sel = selections();
  if (sel.transfers.empty()) return;
  const uint64_t now = now_ms();
  std::vector<Window> late;
  for (const Transfer& t : sel.transfers)
    if (t.deadline_ms <= now) late.push_back(t.requestor);
  for (Window w : late) stop_transfers_to(w);
}

void close_selections() {
  State& s = state();
  Selections& sel = selections();
  if (s.display) {
    std::vector<Window> requestors;
    for (const Transfer& t : sel.transfers) requestors.push_back(t.requestor);
    sel.transfers.clear();
    for (Window w : requestors) end_transfer_watch(w);
    if (sel.window) XDestroyWindow(s.display, sel.window);
  }
  sel = Selections{};
}

}  // namespace x11
