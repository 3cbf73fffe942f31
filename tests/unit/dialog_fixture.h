// dialog_fixture.h: dialog templates built in a test, in either binary
// form, and a way to run a dialog from one and act on it while it is up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/headless/headless.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/resources.h"
#include "platform/win.h"

namespace dialogtest {

// A class or title field: a number (ordinal) or text.
struct Field {
  bool ordinal = false;
  uint16_t number = 0;
  std::string text;
  Field(uint16_t n) : ordinal(true), number(n) {}  // NOLINT: fields read as the template does
  Field(const char* t) : text(t) {}                // NOLINT
};

struct Item {
  Field window_class;
  Field title;
  uint32_t style;
  int16_t x, y, cx, cy;
  uint32_t id;
};

struct Template {
  bool extended = false;
  uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  int16_t x = 0, y = 0, cx = 100, cy = 60;
  std::string caption = "Test";
  uint16_t point_size = 8;
  uint16_t weight = 0;
  std::string face = "MS Sans Serif";
  std::vector<Item> items;
};

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void text(const std::string& s) {  // ASCII is enough here
    for (char c : s) u16(uint16_t(static_cast<unsigned char>(c)));
    u16(0);
  }
  void field(const Field& f) {
    if (f.ordinal) {
      u16(0xFFFF);
      u16(f.number);
    } else {
      text(f.text);
    }
  }
  void align4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
};

inline std::vector<uint8_t> build(const Template& t) {
  Writer w;
  if (t.extended) {
    w.u16(1);
    w.u16(0xFFFF);
    w.u32(0);  // help id
    w.u32(0);  // extended style
    w.u32(t.style);
  } else {
    w.u32(t.style);
    w.u32(0);
  }
  w.u16(uint16_t(t.items.size()));
  w.u16(uint16_t(t.x));
  w.u16(uint16_t(t.y));
  w.u16(uint16_t(t.cx));
  w.u16(uint16_t(t.cy));
  w.u16(0);  // no menu
  w.u16(0);  // the dialog class
  w.text(t.caption);
  if (t.style & DS_SETFONT) {
    w.u16(t.point_size);
    if (t.extended) {
      w.u16(t.weight);
      w.bytes.push_back(0);  // italic
      w.bytes.push_back(0);  // charset
    }
    w.text(t.face);
  }
  for (const Item& item : t.items) {
    w.align4();
    if (t.extended) {
      w.u32(0);
      w.u32(0);
      w.u32(item.style);
    } else {
      w.u32(item.style);
      w.u32(0);
    }
    w.u16(uint16_t(item.x));
    w.u16(uint16_t(item.y));
    w.u16(uint16_t(item.cx));
    w.u16(uint16_t(item.cy));
    if (t.extended)
      w.u32(item.id);
    else
      w.u16(uint16_t(item.id));
    w.field(item.window_class);
    w.field(item.title);
    w.u16(0);  // no creation data
  }
  return w.bytes;
}

inline std::vector<uint8_t> from_hex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Makes the bytes the program's dialog resource number id, by adding an
// entry to a copy of the program's resource file (ids the program holds
// itself are found there first, so tests use others).
inline void register_template(uint16_t id, const std::vector<uint8_t>& bytes) {
  static std::vector<std::vector<uint8_t>> files;  // each stays alive for the run
  const uint8_t* data = nullptr;
  size_t size = 0, generation = 0;
  kernel::program_resource_file(data, size, generation);
  std::vector<uint8_t> file;
  if (data) file.assign(data, data + size);
  while (file.size() % 4) file.push_back(0);
  Writer w;
  w.u32(uint32_t(bytes.size()));
  w.u32(32);  // the header's size
  w.u16(0xFFFF);
  w.u16(5);  // a dialog template
  w.u16(0xFFFF);
  w.u16(id);
  w.u32(0);       // data version
  w.u16(0x1030);  // memory flags
  w.u16(0x0409);  // language
  w.u32(0);       // version
  w.u32(0);       // characteristics
  w.bytes.insert(w.bytes.end(), bytes.begin(), bytes.end());
  w.align4();
  file.insert(file.end(), w.bytes.begin(), w.bytes.end());
  files.push_back(std::move(file));
  kernel::register_program_resource_file(files.back().data(), files.back().size());
}

// Runs DialogBoxParam on resource id; each step runs at the loop's next
// wait once the dialog is up (found by its caption), so the step before it
// has been acted on. When the steps run out and the dialog is still up, it
// is ended with -2, so a test never hangs.
inline int run_dialog(uint16_t id, HWND owner, DLGPROC proc, const std::string& caption,
                      std::vector<std::function<void(HWND dialog)>> steps, LPARAM param = 0) {
  size_t next = 0;
  int after = 0;
  UINT timer = SetTimer(nullptr, 0, 10, nullptr);  // so every wait has a deadline
  headless::set_idle_hook([&] {
    HWND dialog = nullptr;
    for (const headless::WindowInfo& info : headless::windows())
      if (info.visible && info.title == caption) {
        POINT p{info.frame.x, info.frame.y};
        dialog = WindowFromPoint(p);
        while (dialog && GetParent(dialog) && (GetWindowLong(dialog, GWL_STYLE) & WS_CHILD))
          dialog = GetParent(dialog);
      }
    if (!dialog) return;
    if (next < steps.size()) {
      steps[next++](dialog);
    } else if (++after > 3) {
      EndDialog(dialog, -2);
    }
  });
  int result = DialogBoxParam(kernel::program_instance(), MAKEINTRESOURCE(id), owner, proc, param);
  headless::set_idle_hook({});
  KillTimer(nullptr, timer);
  return result;
}

inline void click_at(int x, int y, int button = 1) {
  headless::move_pointer(x, y);
  headless::click(button);
}

// The centre of a control on the screen.
inline POINT centre_of(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline void click_control(HWND control) {
  POINT p = centre_of(control);
  click_at(p.x, p.y);
}

}  // namespace dialogtest
