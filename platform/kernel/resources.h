// resources.h: the resources built into the program, and resource names.
//
// The build turns resources/ into a table of byte arrays linked into the
// executable (cmake/resources.cmake); the generated file hands the table to
// the layer while the program's statics are made:
//
//   static const bool registered = kernel::register_program_resources(table, n);
//
// LoadIcon with the program instance then finds the icons in it by number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/win.h"

namespace kernel {

// Resource types, numbered as resource files number them.
constexpr uint16_t kRtBitmap = 2;
constexpr uint16_t kRtIcon = 3;
constexpr uint16_t kRtDialog = 5;
constexpr uint16_t kRtGroupIcon = 14;
constexpr uint16_t kRtVersion = 16;

struct ProgramResource {
  uint16_t type;     // kRtGroupIcon: the bytes of an .ico file; kRtBitmap: a .bmp file
  uint16_t id;       // its number, or 0 when it goes by name
  const char* name;  // its name, or nullptr when it goes by number
  const uint8_t* data;
  size_t size;
};

// Adds a table of resources; the table must live as long as the program.
// Safe to call before main (nothing here needs constructing first). Always
// true, so it can initialise a static.
bool register_program_resources(const ProgramResource* table, size_t count);

// A resource name as the calls receive it: a number (MAKEINTRESOURCE, or a
// string "#200") or a name, kept with A to Z folded to upper case, as names
// are compared.
struct ResourceName {
  bool numbered = false;
  uint16_t id = 0;
  std::string name;
};
// False for a null name or an empty one.
bool parse_resource_name(LPCSTR text, ResourceName& name);
// A name as stored: folded A to Z, and "#nnn" read as a number.
ResourceName stored_resource_name(const std::string& text);

// The program's own resource of that type and name, or nullptr.
const ProgramResource* find_program_resource(uint16_t type, const ResourceName& name);

// The bytes of a resource of the program (its own instance) or of a loaded
// module, by type and name (a number from MAKEINTRESOURCE, "#n" or a name,
// compared with A to Z folded). The bytes stay valid while the module is
// loaded, and for the program's resources for the whole run. False when there
// is no such resource.
bool find_resource_bytes(HINSTANCE instance, uint16_t type, LPCSTR name, const uint8_t*& data,
                         size_t& size);

// The picture of the program's group icon, or null when there is none (or
// it does not decode).
std::shared_ptr<const gdi::IconImage> program_icon(const ResourceName& name);

}  // namespace kernel
