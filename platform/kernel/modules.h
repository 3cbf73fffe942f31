// modules.h: loaded modules, as the rest of the layer sees them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resources.h"
#include "platform/win.h"

namespace kernel {

// The absolute path a loaded module was read from; false when the handle is
// not a loaded module.
bool module_file_name(HINSTANCE module, std::string& path);

// The picture of a loaded module's group icon (or the program's, for the
// program's instance), or null when the handle is neither or it holds no
// such icon.
std::shared_ptr<const gdi::IconImage> module_icon(HINSTANCE module, const ResourceName& name);

// Every image, at its own size, of the module's (or the program's) first
// group icon: the first named one, else the lowest number, as the desktop
// shows a program by it. Empty when it has none that decodes.
std::vector<gdi::IconImage> module_first_icon_images(HINSTANCE module);

// The bytes of a loaded module's (or the program's) bitmap, dialog template
// or version resource, as stored (a bitmap without a file header); they live
// as long as the module. False when the handle is neither or there is no
// such resource.
bool module_resource_bytes(HINSTANCE module, uint16_t type, const ResourceName& name,
                           const uint8_t*& data, size_t& size);

// LoadLibrary's last step: a module made from a file's bytes, recorded as
// read from path. A handle above 32, or 11 when the bytes are not a PE
// image, 8 when the module table is full.
HINSTANCE load_module_image(const std::vector<uint8_t>& bytes, const std::string& path);

}  // namespace kernel
