// resources.cpp: the program's embedded resource file, and resource names.
#include "platform/kernel/resources.h"

#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/version.h"

namespace kernel {
namespace {

// Plain values with constant initialisation: registration runs while other
// statics are still being made, so it must not depend on any of them.
const uint8_t* g_file;
size_t g_size;
size_t g_generation;

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

}  // namespace

bool register_program_resource_file(const uint8_t* data, size_t size) {
  g_file = data;
  // A null pointer forces the size to 0, so the stored pair never promises bytes that are not
  // there.
  g_size = data ? size : 0;
  ++g_generation;
  return true;
}

void program_resource_file(const uint8_t*& data, size_t& size, size_t& generation) {
  data = g_file;
  size = g_size;
  generation = g_generation;
}

ResourceName stored_resource_name(const std::string& text) {
  ResourceName name;
  // Room for '#' and one to five digits, enough for "#65535" and too short for value to overflow.
  // "#200" builds 2, 20, 200 and becomes the number 200; "#70000" exceeds 0xFFFF, so it stays a
  // name, as do "#" and "#12a".
  if (text.size() > 1 && text.size() <= 6 && text[0] == '#') {
    uint32_t value = 0;
    bool digits = true;
    for (size_t i = 1; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') digits = false;
      value = value * 10 + uint32_t(text[i] - '0');
    }
    if (digits && value <= 0xFFFF) {
      name.numbered = true;
      name.id = uint16_t(value);
      return name;
    }
  }
  name.name.reserve(text.size());
  for (char c : text) name.name.push_back(fold(c));
  return name;
}

bool parse_resource_name(LPCSTR text, ResourceName& name) {
  if (!text) return false;
  // A MAKEINTRESOURCE number travels in the pointer itself, so this test must come before text is
  // dereferenced. The number 0 is the same as null and has already been refused.
  if (IS_INTRESOURCE(text)) {
    // Clears any string left in name from an earlier use.
    name = ResourceName();
    name.numbered = true;
    name.id = LOWORD(text);
    return true;
  }
  if (!*text) return false;
  name = stored_resource_name(text);
  return true;
}

bool find_resource_bytes(HINSTANCE instance, uint16_t type, LPCSTR name, const uint8_t*& data,
                         size_t& size) {
  ResourceName parsed;
  if (!instance || !parse_resource_name(name, parsed)) return false;
  return module_resource_bytes(instance, type, parsed, data, size);
}

std::shared_ptr<const gdi::IconImage> program_icon(const ResourceName& name) {
  return module_icon(program_instance(), name);
}

std::string program_version_string(const char* key) {
  const uint8_t* data;
  size_t size;
  std::string value;
  // data and size have no value until the lookup succeeds, so a failure must return here, with the
  // string still empty.
  if (!key || !find_resource_bytes(program_instance(), kRtVersion, MAKEINTRESOURCE(1), data, size))
    return value;
  // The result can be ignored: value is written only when the key matches, so a miss returns the
  // empty string.
  read_version_string(data, size, key, value);
  return value;
}

}  // namespace kernel
