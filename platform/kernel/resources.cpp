// resources.cpp: the program's embedded resource tables and their icon index.
#include "platform/kernel/resources.h"

#include <map>
#include <unordered_map>

#include "platform/kernel/ico.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"

namespace kernel {
namespace {

// Plain arrays with constant initialisation: registration runs while other
// statics are still being made, so it must not depend on any of them.
constexpr size_t kMaxTables = 16;
const ProgramResource* g_tables[kMaxTables];
size_t g_counts[kMaxTables];
size_t g_table_count;
size_t g_generation;  // bumped by each registration, so the index is remade

struct IconIndex {
  size_t generation = size_t(-1);
  std::unordered_map<uint16_t, IconFamily> numbered;
  std::map<std::string, IconFamily> named;
};

IconIndex& icon_index() {
  static IconIndex index;
  if (index.generation == g_generation) return index;
  index = IconIndex();
  index.generation = g_generation;
  for (size_t t = 0; t < g_table_count; ++t)
    for (size_t i = 0; i < g_counts[t]; ++i) {
      const ProgramResource& r = g_tables[t][i];
      if (r.type != kRtGroupIcon) continue;
      IconFamily family;
      if (!parse_ico_file(r.data, r.size, family.candidates)) continue;
      // The first table to name a resource wins, as a lookup would find it.
      if (r.name)
        index.named.emplace(stored_resource_name(r.name).name, std::move(family));
      else
        index.numbered.emplace(r.id, std::move(family));
    }
  return index;
}

char fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool matches(const ProgramResource& r, const ResourceName& name) {
  if (name.numbered) return !r.name && r.id == name.id;
  return r.name && stored_resource_name(r.name).name == name.name;
}

}  // namespace

bool register_program_resources(const ProgramResource* table, size_t count) {
  if (table && g_table_count < kMaxTables) {
    g_tables[g_table_count] = table;
    g_counts[g_table_count] = count;
    ++g_table_count;
    ++g_generation;
  }
  return true;
}

ResourceName stored_resource_name(const std::string& text) {
  ResourceName name;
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
  if (IS_INTRESOURCE(text)) {
    name = ResourceName();
    name.numbered = true;
    name.id = LOWORD(text);
    return true;
  }
  if (!*text) return false;
  name = stored_resource_name(text);
  return true;
}

const ProgramResource* find_program_resource(uint16_t type, const ResourceName& name) {
  for (size_t t = 0; t < g_table_count; ++t)
    for (size_t i = 0; i < g_counts[t]; ++i)
      if (g_tables[t][i].type == type && matches(g_tables[t][i], name)) return &g_tables[t][i];
  return nullptr;
}

bool find_resource_bytes(HINSTANCE instance, uint16_t type, LPCSTR name, const uint8_t*& data,
                         size_t& size) {
  ResourceName parsed;
  if (!instance || !parse_resource_name(name, parsed)) return false;
  if (instance != program_instance())
    return module_resource_bytes(instance, type, parsed, data, size);
  const ProgramResource* r = find_program_resource(type, parsed);
  if (!r) return false;
  data = r->data;
  size = r->size;
  return true;
}

std::shared_ptr<const gdi::IconImage> program_icon(const ResourceName& name) {
  IconIndex& index = icon_index();
  IconFamily* family = nullptr;
  if (name.numbered) {
    auto it = index.numbered.find(name.id);
    if (it != index.numbered.end()) family = &it->second;
  } else {
    auto it = index.named.find(name.name);
    if (it != index.named.end()) family = &it->second;
  }
  if (!family) return nullptr;
  return family_image(*family);
}

}  // namespace kernel
