# embed_resources.cmake: run as a script (cmake -P) by resources.cmake.
# Writes OUTPUT, a C++ file holding the bytes of INPUT, the program's
# compiled resource file, and registering them with the layer.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")

file(WRITE ${OUTPUT}
"// Generated from resources/oglet.rc by cmake/resources.cmake; edit the files there.
#include <cstdint>

#include \"platform/kernel/resources.h\"

namespace {

alignas(4) const uint8_t resource_file[] = {
    ${bytes}};

[[maybe_unused]] const bool registered =
    kernel::register_program_resource_file(resource_file, sizeof resource_file);

}  // namespace
")
