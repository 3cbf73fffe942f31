// class_records.cpp: the classes a running copy publishes for later copies.
//
// A later copy of the program does not register its window class; it finds
// the one the first copy made. Here the classes travel as text records
// through the display (backend().publish_instance_data), one line per class:
//
//   OGLET-CLASSES 1
//   C <name> <style> <procedure> <cbClsExtra> <cbWndExtra> <cursor> <brush> <menu>
//
// Names and the procedure's symbol are hex-encoded bytes. The cursor is a
// stock cursor number (0: none). The brush is "-", "S<stock object>" or
// "R<rrggbb>". The menu is "-", "#<number>" or "N<hex name>".
//
// The records come from another process, so they are read as untrusted: every
// field is bounded, anything malformed drops its line, and a procedure is
// never an address from the peer: it is a symbol name, resolved with dlsym
// and accepted only when it is a function of this very executable.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/display/backend.h"
#include "platform/kernel/instance.h"
#include "platform/user/user_internal.h"

namespace user {

namespace {

constexpr size_t kMaxRecords = 64 * 1024;
constexpr int kMaxClasses = 64;
constexpr size_t kMaxName = 255;
constexpr int kMaxExtra = 4096;

std::string& instance_key() {
  static std::string key;
  return key;
}

std::string to_hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool from_hex(const std::string& hex, std::string& out, size_t max_bytes) {
  if (hex.empty() || hex.size() % 2 || hex.size() / 2 > max_bytes) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    char c = char(hi * 16 + lo);
    if (c == '\0') return false;
    out += c;
  }
  return true;
}

// A decimal number of at most 10 digits, within [0, max].
bool parse_number(const std::string& text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return value <= max;
}

void* main_executable_base() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&main_executable_base), &info)) return nullptr;
  return info.dli_fbase;
}

// The exported name of a procedure of this executable, or empty.
std::string symbol_of(WNDPROC_T proc) {
  Dl_info info{};
  void* address = reinterpret_cast<void*>(proc);
  if (!dladdr(address, &info) || !info.dli_sname || info.dli_saddr != address) return {};
  if (info.dli_fbase != main_executable_base()) return {};
  return info.dli_sname;
}

// A C++ name must carry the window procedure's parameter list; an unmangled
// (extern "C") name cannot say, and is taken on the other checks alone.
bool plausible_window_procedure(const std::string& name) {
  if (name.rfind("_Z", 0) == 0) {
    static const char suffix[] = "P6HWND__jml";
    size_t n = sizeof suffix - 1;
    return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
  }
  if (name == "main" || name[0] == '_') return false;
  for (char c : name)
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  return true;
}

WNDPROC_T resolve_procedure(const std::string& name) {
  if (!plausible_window_procedure(name)) return nullptr;
  void* self = dlopen(nullptr, RTLD_NOW);
  if (!self) return nullptr;
  void* address = dlsym(self, name.c_str());
  dlclose(self);
  if (!address) return nullptr;
  // dlsym on the main program also searches the libraries it loaded; only a
  // function defined in the executable itself is accepted.
  Dl_info info{};
  void* entry = nullptr;
  if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT)) return nullptr;
  const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
  if (info.dli_fbase != main_executable_base() || info.dli_saddr != address || !info.dli_sname ||
      name != info.dli_sname)
    return nullptr;
  if (!symbol || ELF64_ST_TYPE(symbol->st_info) != STT_FUNC) return nullptr;
  // A name that a library loaded after the executable defines too is that
  // library's function, overridden in the executable (as a sanitizer's
  // interceptors of the C library are), not a procedure of the program.
  if (dlsym(RTLD_NEXT, name.c_str())) return nullptr;
  return reinterpret_cast<WNDPROC_T>(address);
}

int stock_brush_number(HBRUSH brush) {
  for (int i = WHITE_BRUSH; i <= NULL_BRUSH; ++i)
    if (brush && reinterpret_cast<HGDIOBJ>(brush) == GetStockObject(i)) return i;
  return -1;
}

// The fields of a line, split at runs of blanks (space, tab, and the line
// and page breaks). Splitting by hand rather than through a string stream
// keeps the C++ runtime's locale machinery out of the program.
std::vector<std::string> fields_of(std::string_view line) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    if (blank(line[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !blank(line[end])) ++end;
    fields.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

bool parse_line(const std::string& line, WindowClass& c) {
  const std::vector<std::string> f = fields_of(line);
  if (f.size() != 9 || f[0] != "C") return false;
  const std::string &name = f[1], &style = f[2], &proc = f[3], &cls_extra = f[4], &wnd_extra = f[5],
                    &cursor = f[6], &brush = f[7], &menu = f[8];
  uint64_t value;
  if (!from_hex(name, c.name, kMaxName)) return false;
  if (!parse_number(style, 0xFFFFFFFFu, value)) return false;
  c.style = UINT(value);
  std::string symbol;
  if (!from_hex(proc, symbol, kMaxName)) return false;
  c.proc = resolve_procedure(symbol);
  if (!c.proc) return false;
  if (!parse_number(cls_extra, kMaxExtra, value)) return false;
  c.cls_extra = int(value);
  if (!parse_number(wnd_extra, kMaxExtra, value)) return false;
  c.wnd_extra = int(value);
  if (!parse_number(cursor, 65535, value)) return false;
  c.cursor = value ? LoadCursor(nullptr, MAKEINTRESOURCE(value)) : nullptr;
  if (brush == "-") {
    c.background = nullptr;
  } else if (brush[0] == 'S') {
    if (!parse_number(brush.substr(1), NULL_BRUSH, value)) return false;
    c.background = reinterpret_cast<HBRUSH>(GetStockObject(int(value)));
  } else if (brush[0] == 'R' && brush.size() == 7) {
    uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
      int d = hex_value(brush[i]);
      if (d < 0) return false;
      rgb = rgb * 16 + uint32_t(d);
    }
    c.background = CreateSolidBrush(RGB(rgb >> 16, rgb >> 8, rgb));
    c.owns_background = c.background != nullptr;
  } else {
    return false;
  }
  if (menu == "-") {
    c.menu_name.clear();
  } else if (menu[0] == '#') {
    if (!parse_number(menu.substr(1), 65535, value)) {
      if (c.owns_background) DeleteObject(c.background);
      return false;
    }
    c.menu_is_id = true;
    c.menu_name = std::to_string(value);
  } else if (menu[0] != 'N' || !from_hex(menu.substr(1), c.menu_name, kMaxName)) {
    if (c.owns_background) DeleteObject(c.background);
    return false;
  }
  c.extra.assign(size_t(c.cls_extra), 0);
  return true;
}

}  // namespace

std::string encode_class_records() {
  std::string out = "OGLET-CLASSES 1\n";
  for (const WindowClass& c : registered_classes()) {
    std::string symbol = symbol_of(c.proc);
    // A procedure that is not exported cannot be found by a later copy.
    if (symbol.empty()) continue;
    std::string brush = "-";
    int stock = stock_brush_number(c.background);
    uint32_t rgb = 0;
    if (stock >= 0) {
      brush = "S" + std::to_string(stock);
    } else if (c.background && gdi::brush_color(c.background, rgb)) {
      char text[8];
      std::snprintf(text, sizeof text, "R%06x", unsigned(rgb & 0xFFFFFF));
      brush = text;
    }
    std::string menu = "-";
    if (!c.menu_name.empty()) menu = c.menu_is_id ? "#" + c.menu_name : "N" + to_hex(c.menu_name);
    out += "C " + to_hex(c.name) + " " + std::to_string(c.style) + " " + to_hex(symbol) + " " +
           std::to_string(c.cls_extra) + " " + std::to_string(c.wnd_extra) + " " +
           std::to_string(stock_cursor_id(c.cursor)) + " " + brush + " " + menu + "\n";
  }
  return out;
}

int register_published_classes(const std::string& records) {
  if (records.size() > kMaxRecords) return 0;
  // Lines end at '\n'; the last one may lack it.
  size_t at = 0;
  auto next_line = [&](std::string& line) {
    if (at >= records.size()) return false;
    size_t end = records.find('\n', at);
    if (end == std::string::npos) end = records.size();
    line.assign(records, at, end - at);
    at = end + 1;
    return true;
  };
  std::string line;
  if (!next_line(line) || line != "OGLET-CLASSES 1") return 0;
  int made = 0, seen = 0;
  while (next_line(line) && seen < kMaxClasses) {
    ++seen;
    WindowClass c;
    if (!parse_line(line, c)) continue;
    c.instance = kernel::program_instance();
    bool owns = c.owns_background;
    HBRUSH brush = c.background;
    if (register_published_class(std::move(c))) {
      ++made;
    } else if (owns) {
      DeleteObject(brush);
    }
  }
  return made;
}

void set_instance_key(const std::string& key) { instance_key() = key; }

void publish_classes() {
  if (instance_key().empty()) return;
  display::backend().publish_instance_data(instance_key(), encode_class_records());
}

}  // namespace user
