// icons.cpp: icon handles. LoadIcon finds a picture (the program's own, or a
// module's) and wraps it in a new counted handle; DestroyIcon lets it go.
//
// A handle holds a shared reference to a decoded picture, which the program's
// index or the module keeps for the next LoadIcon of the same number; so a
// LoadIcon is a lookup and a table insert, and a handle stays drawable even
// after its module has been freed.
#include <memory>

#include "platform/core/counters.h"
#include "platform/core/handles.h"
#include "platform/core/out_of_memory.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/instance.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace gdi {
namespace {

struct Icon {
  std::shared_ptr<const IconImage> image;
};

core::HandleTable<Icon>& icons() {
  static core::HandleTable<Icon>* table = [] {
    auto* t = new core::HandleTable<Icon>(core::Kind::icon);
    core::register_live_counter(core::Kind::icon, [] { return icons().live(); });
    return t;
  }();
  return *table;
}

HICON make_handle(std::shared_ptr<const IconImage> image) {
  if (!image) return nullptr;
  uintptr_t handle = icons().add(std::make_unique<Icon>(Icon{std::move(image)}));
  return reinterpret_cast<HICON>(handle);
}

}  // namespace

HICON create_icon(IconImage image) {
  if (image.width < 1 || image.height < 1) return nullptr;
  size_t pixels = size_t(image.width) * size_t(image.height);
  if (image.and_mask.size() != pixels || image.xor_rgb.size() != pixels) return nullptr;
  return make_handle(std::make_shared<const IconImage>(std::move(image)));
}

const IconImage* icon_image(HICON icon) {
  const Icon* object = icons().get(reinterpret_cast<uintptr_t>(icon));
  return object ? object->image.get() : nullptr;
}

}  // namespace gdi

// Numbered and named icons of the program or of a loaded module; with a
// null instance, the system's icons that message boxes show (IDI_HAND,
// IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK), each a new handle too.
// Other system icons are not provided and give 0.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return core::unless_out_of_memory<HICON>(nullptr, [&]() -> HICON {
    kernel::ResourceName parsed;
    if (!kernel::parse_resource_name(name, parsed)) return nullptr;
    if (!instance) return parsed.numbered ? gdi::make_handle(gdi::stock_icon(parsed.id)) : nullptr;
    if (instance == kernel::program_instance())
      return gdi::make_handle(kernel::program_icon(parsed));
    return gdi::make_handle(kernel::module_icon(instance, parsed));
  });
}

BOOL DestroyIcon(HICON icon) {
  return gdi::icons().remove(reinterpret_cast<uintptr_t>(icon)) ? TRUE : FALSE;
}
