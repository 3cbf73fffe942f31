// modules.cpp: LoadLibrary and FreeLibrary of resource-only modules, and the
// program's own resources, which are indexed the same way.
//
// A module is read once, whole, when it is loaded: its resource tree is
// walked, each group icon is matched with the icon images it lists, and those
// images are copied out of the file, as are the bytes of its bitmaps, dialog
// templates and version; the file's bytes are then let go. So the module
// holds only those, and LoadIcon is a lookup whose first use of a number
// decodes the picture and keeps it for the next. Nothing in the file is
// ever run. Loading one file twice gives two handles, each with its own copy,
// and each must be freed.
#include "platform/kernel/modules.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>

#include "platform/core/counters.h"
#include "platform/core/handles.h"
#include "platform/core/out_of_memory.h"
#include "platform/gdi/dib.h"
#include "platform/kernel/ico.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules_file.h"
#include "platform/kernel/pe.h"
#include "platform/kernel/res.h"
#include "platform/oglet_ext.h"

namespace kernel {
namespace {

struct Module {
  std::string path;
  std::vector<uint8_t> images;  // the icon images the groups use
  std::unordered_map<uint16_t, IconFamily> numbered;
  std::map<std::string, IconFamily> named;
  // Resources handed out as bytes (bitmaps, dialog templates, the version),
  // by type and name: "#n" for a number, else the folded name. A module's
  // are copies; the program's point into its resource file, which lives for
  // the run, so they stay valid even when another file is registered.
  struct Bytes {
    std::vector<uint8_t> owned;
    const uint8_t* data = nullptr;
    size_t size = 0;
  };
  std::map<std::pair<uint16_t, std::string>, Bytes> raw;
  bool copy_raw = true;
};

std::string raw_key(const ResourceName& name) {
  if (!name.numbered) return name.name;
  std::string key("#");
  key += std::to_string(name.id);
  return key;
}

// The resource types a module keeps as bytes.
constexpr uint16_t kRawTypes[] = {kRtBitmap, kRtDialog, kRtVersion};

core::HandleTable<Module>& modules() {
  static core::HandleTable<Module>* table = [] {
    auto* t = new core::HandleTable<Module>(core::Kind::module);
    core::register_live_counter(core::Kind::module, [] { return modules().live(); });
    return t;
  }();
  return *table;
}

Module* find_loaded(HINSTANCE module) { return modules().get(reinterpret_cast<uintptr_t>(module)); }

// The resource types a module keeps.
const std::vector<uint16_t> kKeptTypes = {kRtIcon, kRtGroupIcon, kRtBitmap, kRtDialog, kRtVersion};

bool index_resources(const uint8_t* bytes, const std::vector<pe::Resource>& found, Module& module);

// The program's own resources: the compiled resource file the build embeds,
// read by the same index as a module's, once (and again only if another file
// is registered).
Module* program_module() {
  static Module* module = nullptr;
  static size_t built = 0;
  const uint8_t* data = nullptr;
  size_t size = 0, generation = 0;
  program_resource_file(data, size, generation);
  if (!module || built != generation) {
    delete module;
    module = new Module();
    module->copy_raw = false;
    built = generation;
    std::vector<pe::Resource> found;
    if (!res::read_resources(data, size, kKeptTypes, found) ||
        !index_resources(data, found, *module))
      *module = Module();
  }
  return module;
}

// A loaded module, or the program's own resources for its instance.
Module* find(HINSTANCE module) {
  if (module && module == program_instance()) return program_module();
  return find_loaded(module);
}

// Of several languages of one resource the neutral one is taken, else the
// first in the file.
bool better(const pe::Resource& candidate, const pe::Resource* held) {
  return !held || (candidate.language == 0 && held->language != 0);
}

// Group entries, over all groups, that a module may hold. Groups can share
// one list of 256 entries, so without a bound a small file could make a
// very large index; real modules have a few dozen.
constexpr size_t kMaxGroupEntries = 65536;

// Takes the icons, and the bytes of the other kept types, from the resources
// found in bytes. False when the module's groups list more images than the
// bound.
bool index_resources(const uint8_t* bytes, const std::vector<pe::Resource>& found, Module& module) {
  std::unordered_map<uint16_t, const pe::Resource*> images;
  std::map<std::pair<bool, std::string>, const pe::Resource*> groups;
  std::map<std::pair<uint16_t, std::string>, const pe::Resource*> raw_held;
  for (const pe::Resource& r : found) {
    if (r.type == kRtIcon && r.numbered) {
      const pe::Resource*& held = images[r.id];
      if (better(r, held)) held = &r;
    } else if (r.type == kRtGroupIcon) {
      ResourceName key = r.numbered ? ResourceName{true, r.id, {}} : stored_resource_name(r.name);
      const pe::Resource*& held =
          groups[{key.numbered, key.numbered ? std::to_string(key.id) : key.name}];
      if (better(r, held)) held = &r;
    } else if (std::find(std::begin(kRawTypes), std::end(kRawTypes), r.type) !=
               std::end(kRawTypes)) {
      ResourceName key = r.numbered ? ResourceName{true, r.id, {}} : stored_resource_name(r.name);
      const pe::Resource*& held = raw_held[{r.type, raw_key(key)}];
      if (better(r, held)) held = &r;
    }
  }

  // Which images the groups list, each copied once however many list it.
  std::vector<std::pair<const pe::Resource*, std::vector<uint16_t>>> lists;
  std::unordered_map<uint16_t, size_t> placed;
  size_t total = 0, entries = 0;
  for (auto& [key, group] : groups) {
    std::vector<uint16_t> ids;
    if (!parse_group_icon(bytes + group->offset, group->size, ids)) continue;
    entries += ids.size();
    if (entries > kMaxGroupEntries) return false;
    for (uint16_t id : ids) {
      auto image = images.find(id);
      if (image == images.end() || placed.count(id)) continue;
      placed[id] = total;
      total += image->second->size;
    }
    lists.emplace_back(group, std::move(ids));
  }
  module.images.resize(total);
  for (auto& [id, at] : placed) {
    const pe::Resource* r = images[id];
    std::copy_n(bytes + r->offset, r->size, module.images.data() + at);
  }

  for (auto& [key, r] : raw_held) {
    Module::Bytes& b = module.raw[key];
    if (module.copy_raw) {
      b.owned.assign(bytes + r->offset, bytes + r->offset + r->size);
      b.data = b.owned.data();
    } else {
      b.data = bytes + r->offset;
    }
    b.size = r->size;
  }

  for (auto& [group, ids] : lists) {
    IconFamily family;
    for (uint16_t id : ids) {
      auto at = placed.find(id);
      if (at == placed.end()) continue;
      family.candidates.push_back({module.images.data() + at->second, images[id]->size});
    }
    if (group->numbered)
      module.numbered.emplace(group->id, std::move(family));
    else
      module.named.emplace(stored_resource_name(group->name).name, std::move(family));
  }
  return true;
}

}  // namespace

bool module_file_name(HINSTANCE module, std::string& path) {
  const Module* m = find_loaded(module);
  if (!m) return false;
  path = m->path;
  return true;
}

std::vector<gdi::IconImage> module_first_icon_images(HINSTANCE module) {
  std::vector<gdi::IconImage> images;
  Module* m = find(module);
  if (!m) return images;
  const IconFamily* family = nullptr;
  if (!m->named.empty()) {
    family = &m->named.begin()->second;
  } else if (!m->numbered.empty()) {
    auto first = std::min_element(m->numbered.begin(), m->numbered.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    family = &first->second;
  }
  if (!family) return images;
  for (const IconCandidate& c : family->candidates) {
    gdi::DibInfo info;
    gdi::IconImage image;
    if (!gdi::peek_icon_dib(c.data, c.size, info) || info.width <= 0 || info.height <= 0 ||
        info.width > 256 || info.height > 256)
      continue;
    if (gdi::decode_icon_dib(c.data, c.size, info.width, info.height, image))
      images.push_back(std::move(image));
  }
  return images;
}

bool module_resource_bytes(HINSTANCE module, uint16_t type, const ResourceName& name,
                           const uint8_t*& data, size_t& size) {
  Module* m = find(module);
  if (!m) return false;
  auto it = m->raw.find({type, raw_key(name)});
  if (it == m->raw.end()) return false;
  data = it->second.data;
  size = it->second.size;
  return true;
}

std::shared_ptr<const gdi::IconImage> module_icon(HINSTANCE module, const ResourceName& name) {
  Module* m = find(module);
  if (!m) return nullptr;
  IconFamily* family = nullptr;
  if (name.numbered) {
    auto it = m->numbered.find(name.id);
    if (it != m->numbered.end()) family = &it->second;
  } else {
    auto it = m->named.find(name.name);
    if (it != m->named.end()) family = &it->second;
  }
  return family ? family_image(*family) : nullptr;
}

}  // namespace kernel

namespace kernel {

HINSTANCE load_module_image(const std::vector<uint8_t>& bytes, const std::string& path) {
  std::vector<pe::Resource> found;
  if (!pe::read_resources(bytes.data(), bytes.size(), kKeptTypes, found))
    return reinterpret_cast<HINSTANCE>(uintptr_t(kModuleBadFormat));
  auto module = std::make_unique<Module>();
  module->path = absolute_path(path);
  if (!index_resources(bytes.data(), found, *module))
    return reinterpret_cast<HINSTANCE>(uintptr_t(kModuleBadFormat));
  uintptr_t handle = modules().add(std::move(module));
  return reinterpret_cast<HINSTANCE>(handle ? handle : uintptr_t(kModuleNoMemory));
}

}  // namespace kernel

namespace kernel {
namespace {

// Why the last LoadLibrary that failed did, for OgletLastLoadError: the file
// it looked for, in full, and the reason.
std::string& last_load_error() {
  static std::string text;
  return text;
}

// Where a name that matches no file would be: beside the program when it is
// relative.
std::string looked_for(const char* name) {
  std::string text = name ? name : "";
  return !text.empty() && text[0] == '/' ? text : absolute_path(program_directory() + text);
}

}  // namespace
}  // namespace kernel

HINSTANCE LoadLibrary(LPCSTR fileName) {
  return core::unless_out_of_memory<HINSTANCE>(
      reinterpret_cast<HINSTANCE>(uintptr_t(8)), [&]() -> HINSTANCE {
        std::string path, why;
        std::vector<uint8_t> bytes;
        int error = kernel::find_module_file(fileName, path);
        if (error) {
          path = kernel::looked_for(fileName);
          why = kernel::module_error_text(error);
        } else {
          error = kernel::read_module_file(path, bytes, &why);
        }
        HINSTANCE module = error ? reinterpret_cast<HINSTANCE>(uintptr_t(error))
                                 : kernel::load_module_image(bytes, path);
        const auto code = reinterpret_cast<uintptr_t>(module);
        if (code < 32) {
          if (why.empty()) why = kernel::module_error_text(int(code));
          kernel::last_load_error() = kernel::absolute_path(path) + ": " + why;
        }
        return module;
      });
}

int OgletLastLoadError(LPSTR text, int size) {
  const std::string& error = kernel::last_load_error();
  if (text != nullptr && size > 0) {
    const size_t n = std::min(error.size(), size_t(size - 1));
    std::copy_n(error.data(), n, text);
    text[n] = '\0';
  }
  return int(error.size());
}

void FreeLibrary(HINSTANCE module) {
  kernel::modules().remove(reinterpret_cast<uintptr_t>(module));
}
