// resources.h: the resources built into the program, and resource names.
//
// The program's resources are described in resources/oglet.rc, which the
// build compiles into a resource file (.res) and links into the executable as
// a byte array (cmake/resources.cmake); the generated file hands it to the
// layer while the program's statics are made:
//
//   static const bool registered = kernel::register_program_resource_file(bytes, n);
//
// The layer reads it through the same index as a loaded module's resources
// (modules.cpp), so LoadIcon, LoadBitmap and dialog templates work alike on
// the program's instance and on a loaded module.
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

// Sets the program's compiled resource file; the bytes must live as long as
// the program. Safe to call before main (nothing here needs constructing
// first). Always true, so it can initialise a static.
bool register_program_resource_file(const uint8_t* data, size_t size);
// The registered file (null and 0 when there is none), and a number that
// changes with each registration.
void program_resource_file(const uint8_t*& data, size_t& size, size_t& generation);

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

// The bytes of a resource of the program (its own instance) or of a loaded
// module, by type and name (a number from MAKEINTRESOURCE, "#n" or a name,
// compared with A to Z folded): bitmaps (without a file header), dialog
// templates (kRtDialog) and the version (kRtVersion). The bytes stay valid
// while the module is loaded, and for the program's resources for the whole
// run. False when there is no such resource.
bool find_resource_bytes(HINSTANCE instance, uint16_t type, LPCSTR name, const uint8_t*& data,
                         size_t& size);

// The picture of the program's group icon, or null when there is none (or
// it does not decode).
std::shared_ptr<const gdi::IconImage> program_icon(const ResourceName& name);

// A string of the program's version resource ("ProductVersion",
// "ProductName", "FileDescription", ...), from its first string table; the
// key is matched with A to Z folded. Empty when there is no such string.
std::string program_version_string(const char* key);

}  // namespace kernel
